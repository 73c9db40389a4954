#include "app/InitScript.h"

#include "app/AudioSystem.h"
#include "app/GameUser.h"
#include "app/Localization.h"
#include "app/StartupHooks.h"
#include "app/Storage.h"
#include "app/UIManager.h"
#include "engine/Scene.h"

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
  UIManager::UpdateRandomState(-1);
  Storage::Init(Storage::BuiltInSalt());
  if (StartupHooks::afterStoreOpened) StartupHooks::afterStoreOpened();
  Localization::Init();
  AudioSystem::Init();
  GameUser::ReadFromLocal();
  // Desktop and web builds are neither of the two phone platforms: the
  // platform game service flag keeps its value.
}
