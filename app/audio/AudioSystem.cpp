#include "app/audio/AudioSystem.h"

#include <algorithm>

#include "app/store/Storage.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"

bool AudioSystem::isSound = true;
std::map<std::string, const platform::SoundClipData*> AudioSystem::allMusic;
engine::SceneObject* AudioSystem::sfxGo = nullptr;
std::deque<engine::SceneObject*> AudioSystem::sfxs;

namespace {

// Sits on the carrier parent and forgets it when it goes away (its scene
// ends, or someone destroys it), so AudioSystem never holds a dead object.
class EffectParentGuard : public engine::Component {
 public:
  ~EffectParentGuard() override {
    if (AudioSystem::sfxGo == Object()) AudioSystem::sfxGo = nullptr;
  }
};

bool warnedNoParent = false;

void WarnNoParent() {
  if (warnedNoParent) return;
  warnedNoParent = true;
  engine::Log::Warning("AudioSystem: there is no scene to play sound effects in; effects stay silent");
}

}  // namespace

void AudioSystem::Init() {
  allMusic.clear();
  const std::string folder(kFolder);
  for (const platform::SoundClipData* clip : engine::Resources::Get().ClipsIn(folder))
    allMusic[clip->name.substr(folder.size())] = clip;

  isSound = Storage::ReadConfig(Storage::TypeSound, "true") == "true";
  // Every effect source of the scene (the praise chimes, the menus', the
  // carriers') follows the sound switch, whoever turns it.
  engine::SoundSource::SetSwitch(engine::SoundKind::Effect, [] { return isSound; });

  // A parent made by an earlier Init goes, with its carriers.
  if (sfxGo) sfxGo->Destroy();
  sfxGo = nullptr;
  sfxs.clear();
  warnedNoParent = false;
  clickFrame_ = 0;
  // Every press of a button clicks, whichever screen it is on.
  engine::PushButton::onAnyClick = [](engine::PushButton&) { Click(); };
  engine::Scene* scene = engine::Scene::Current();
  if (!scene || scene->IsShutDown()) {
    WarnNoParent();
    return;
  }
  sfxGo = scene->CreateObject("sfx");
  sfxGo->SetAnchoredPosition({0, 0});
  sfxGo->AddComponent<EffectParentGuard>();
}

void AudioSystem::StartEffect(const std::string& sound) {
  if (!isSound) return;
  if (!sfxGo || sfxGo->Destroying() || sfxGo->GetScene().IsShutDown()) {
    WarnNoParent();
    return;
  }
  auto it = allMusic.find(sound);
  const platform::SoundClipData* clip = it == allMusic.end() ? nullptr : it->second;
  engine::SceneObject* carrier = sfxGo->CreateChild(sound);
  carrier->SetAnchoredPosition({0, 0});
  carrier->AddComponent<sfxCtrl>(clip);
  sfxs.push_back(carrier);
}

void AudioSystem::playEffect(const std::string& sound) {
  if (sound == kClick) {
    Click();
    return;
  }
  StartEffect(sound);
}

void AudioSystem::Click() {
  engine::Scene* scene = engine::Scene::Current();
  const uint64_t frame = scene ? scene->Clock().frame + 1 : 0;
  if (frame != 0 && frame == clickFrame_) return;
  clickFrame_ = frame;
  StartEffect(kClick);
}

void AudioSystem::PlayOneShotEffect(const std::string& sound) {
  StartEffect(sound);
}

void AudioSystem::SwitchSound(bool open) {
  isSound = open;
  Storage::WriteConfig(Storage::TypeSound, open ? "true" : "false");
}

void AudioSystem::RemoveEffect(engine::SceneObject* go) {
  // Each carrier is listed once.
  const auto it = std::find(sfxs.begin(), sfxs.end(), go);
  if (it != sfxs.end()) sfxs.erase(it);
}

// ---------------------------------------------------------------- sfxCtrl ---

namespace {
// Frame times add up in single precision; a carrier due at 0.8 s must not
// wait a frame more because ten frames of 0.1 s sum to 0.79999995.
constexpr float kTimeSlack = 1e-4f;
}  // namespace

sfxCtrl::~sfxCtrl() {
  // However the carrier goes (its lifetime ran out, its parent or scene
  // went), the list must not keep it.
  if (listed_ && Object()) AudioSystem::RemoveEffect(Object());
}

void sfxCtrl::OnStarted() {
  if (!sfx) {
    Finish();
    return;
  }
  source_ = Object()->AddComponent<engine::SoundSource>(sfx->name);
  totalTime = sfx->LengthSeconds() * 2;
  source_->Play();
}

void sfxCtrl::OnFrame() {
  if (isPause || !sfx || Object()->Destroying()) return;
  curTime += GetScene().Clock().deltaTime;
  if (curTime + kTimeSlack >= totalTime) Finish();
}

void sfxCtrl::Finish() {
  if (listed_) AudioSystem::RemoveEffect(Object());
  listed_ = false;
  Object()->Destroy();
}
