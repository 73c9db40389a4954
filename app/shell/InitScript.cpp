#include "app/shell/InitScript.h"

#include "app/audio/AudioSystem.h"
#include "app/shell/RandomReseed.h"
#include "app/shell/StartupHooks.h"
#include "app/store/AccessibilityPrefs.h"
#include "app/store/GameHistory.h"
#include "app/store/GameUser.h"
#include "app/store/Storage.h"
#include "app/strings/Localization.h"
#include "engine/Scene.h"
#include "language/LocalePackage.h"
#include "language/localebootstrapper.h"
#include "online/PlayerIdentity.h"

bool InitScript::isLoginGameCenter = false;
bool InitScript::alreadyInited = false;

void InitScript::InitAll() {
  if (alreadyInited) return;
  alreadyInited = true;
  if (auto* scene = engine::Scene::Current()) {
    scene->Input().SetMultiTouch(false);
    scene->Clock().targetFrameRate = 60;
    if (scene->GetPlatform()) {
      scene->GetPlatform()->SetMultiTouch(false);
      scene->GetPlatform()->SetTargetFrameRate(60);
    }
  }
  ReseedRandom(-1);
  Storage::Init(Storage::BuiltInSalt());
  if (StartupHooks::afterStoreOpened) StartupHooks::afterStoreOpened();
  // The accessibility switches before anything is drawn.
  accessprefs::Load(engine::Scene::Current() ? engine::Scene::Current()->GetPlatform() : nullptr);
  // The language package lists its locales now and loads their tables over
  // the first frames; the player's saved language applies before any screen
  // shows.
  language::LocalePackage::Get().Initialize();
  localebootstrapper::ApplySavedLocaleEarly();
  Localization::Init();
  AudioSystem::Init();
  GameUser::ReadFromLocal();
  // The history of finished games, with the last one the store holds.
  GameHistory::Get().Load();
  // The guest id exists from the first start on, so the leaderboard always
  // knows the player's own entry.
  identity::EnsureGuestId();
  // Desktop and web builds are neither of the two phone platforms: the
  // platform game service flag keeps its value.
}
