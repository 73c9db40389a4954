/*
 * Builds the complete game scene on a test platform, drives it by frames, button clicks and key
 * events, and reads back what it shows. StartOnLoading resets the process-wide stores, seeds and
 * settings before it creates the runtime; Start runs on to the home menu and StartGame on to the
 * board. The queries then read the live scene, so they need a started runtime. TearDown puts the
 * shared state back for the next case. The free functions at the end write player records and
 * boards into the opened store, for use in a setup callback.
 */
#include "tests/app/screens/ScreenFixture.h"

#include <algorithm>
#include <cstdint>

#include "ads/Base.h"
#include "app/audio/SoundSynth.h"
#include "app/shell/InitScript.h"
#include "app/shell/StartupHooks.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/store/GameHistory.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "app/ui/BasePanel.h"
#include "app/ui/PopupController.h"
#include "board/Rules.h"
#include "economy/LoadingScreen.h"
#include "engine/Accessibility.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "scene/SceneBuilder.h"

namespace screentest {

bool ScreenPlatform::SaveScreenshot(const std::string& path, std::string* error) {
  // Recorded before the failure check, so the list counts attempts, failed ones included.
  screenshots.push_back(path);
  if (failScreenshots) {
    if (error) *error = "no screen";
    return false;
  }
  return WriteFileAtomic(path, "png", error);
}

std::string RecordingAds::invokeAds(int type, const std::string& msg) {
  sent.emplace_back(type, msg);
  return type == KA_IS_NGS_CACHE ? ngsCached : "";
}

std::string RecordingNative::invokeNative(int type, const std::string& msg) {
  sent.emplace_back(type, msg);
  return "";
}

namespace {

// Short silent clips under every name the game plays, so that no test pays
// for the synthesis of the real ones.
void SilentClips() {
  for (const std::string& name : SoundSynth::ClipNames()) {
    // The clips outlive a test, so later starts in the same process find them here and add
    // nothing.
    if (engine::Resources::Get().Clip(name)) continue;
    platform::SoundClipData clip;
    clip.name = name;
    clip.samples.assign(4410, 0);
    engine::Resources::Get().AddClip(std::move(clip));
  }
}

}  // namespace

void ScreenTest::Start(std::function<void()> setup, engine::CivilTime localDate) {
  StartOnLoading(std::move(setup), localDate);
  // The loading screen hands over after 4.5 s of game time; the menu starts
  // on the frame after it shows.
  ASSERT_TRUE(FramesUntil([this] { return Shown("MenuPanel"); }, 400));
  Frames(1);
  // Taken again here, so GateRequests leaves out whatever the loading screen asked for.
  gateStart = ads->ngsCount;
}

void ScreenTest::StartOnLoading(std::function<void()> setup, engine::CivilTime localDate) {
  engine::Prefs().Reset();
  Storage::ResetSalt();
  GameUser::SetInstance(GameUser{});
  InitScript::alreadyInited = false;
  InitScript::isLoginGameCenter = false;
  // Fixed seeds make the random draws repeat from run to run.
  engine::Random::InitState(1234);
  engine::Entropy::SetFixedSeed(99);
  engine::Resources::Get().SetPlatform(&platform);
  SilentClips();
  engine::Prefs().Open(&platform, platform.Dir() / "prefs.json");
  // The store is already open at this point, so the hook runs later; it has to be in place before
  // the scene is built and runs its first frame.
  StartupHooks::afterStoreOpened = std::move(setup);

  // A returning player who answered the consent form, in a build with ads
  // off, unless the test wants the ads as they are.
  if (quietPlayer) {
    AppSettings::Get().adsEnabled = "false";
    // An answer already in the data folder is kept, so a test can write its own before starting.
    if (!platform.FileExists(platform.Dir() / "consent.json")) {
      std::string error;
      platform.WriteFileAtomic(platform.Dir() / "consent.json",
                               "{\"answer\":\"accepted\",\"personalisedAds\":true,\"analytics\":true}", &error);
    }
  }

  runtime = std::make_unique<engine::Runtime>(&platform);
  engine::WallClock::SetLocal(localDate);
  engine::Scene& scene = runtime->GetScene();
  // The recording channels come first; the scene's own copies then step aside.
  ads = scene.CreateObject("RecordingAds")->AddComponent<RecordingAds>();
  native = scene.CreateObject("RecordingNative")->AddComponent<RecordingNative>();
  scene::BuildScene(scene);
  ASSERT_TRUE(UIManager::selfInstance);
  // If the scene used another channel, `ads` would record nothing and the gate count would never
  // move.
  ASSERT_EQ(UIManager::selfInstance->KAinstance, ads);
  Frames(1);
  gateStart = ads->ngsCount;
}

void ScreenTest::StartGame(std::function<void()> setup) {
  Start(std::move(setup));
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  ASSERT_TRUE(Shown("GamePanel"));
}

void ScreenTest::TearDown() {
  // The scene goes first, while the settings and services it uses are still in place. It owns
  // `ads` and `native`, so both pointers are invalid until the next start. A test may call
  // TearDown itself to start again, but must then set its rewarded videos anew.
  runtime.reset();
  AppSettings::Get() = AppSettings{};
  StartupHooks::afterStoreOpened = nullptr;
  Base::rewardedVideos = nullptr;
  KelmarAdsInstance::onIos = false;
  engine::WallClock::Clear();
  engine::Entropy::UseSystem();
  engine::Prefs().Reset();
  Storage::ResetSalt();
  GameUser::SetInstance(GameUser{});
  engine::access::SetTileMarks(false);
  engine::access::SetReduceMotion(false);
  engine::access::SetLargeText(false);
}

void ScreenTest::Frames(int n) {
  for (int i = 0; i < n; ++i) runtime->RunFrame();
}

// `done` is checked before each frame and once after the last: a limit of 5 means at most 5 frames
// and 6 checks, and a condition that already holds runs no frame. A `done` that counts its calls
// counts checks, not frames.
bool ScreenTest::FramesUntil(const std::function<bool()>& done, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (done()) return true;
    runtime->RunFrame();
  }
  return done();
}

// Calls Click directly, without a pointer event or a frame, so two taps in a row fall between the
// same frames. True means only that the click was delivered; Usable also asks whether the button
// is interactable.
bool ScreenTest::Tap(const std::string& name) {
  engine::SceneObject* obj = runtime->GetScene().Find(name);
  auto* button = obj ? obj->GetComponent<engine::PushButton>() : nullptr;
  if (!button || !button->IsActiveAndEnabled()) return false;
  button->Click();
  return true;
}

void ScreenTest::BackKey() {
  platform::InputEvent back;
  back.kind = platform::InputEvent::Kind::Back;
  platform.InjectEvent(back);
  Frames(1);
}

void ScreenTest::PressKey(const std::string& name, bool shift, bool ctrl) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::Key;
  e.phase = platform::PointerPhase::Down;
  e.fingerId = 99;
  e.text = name;
  e.shift = shift;
  e.ctrl = ctrl;
  platform.InjectEvent(e);
  e.phase = platform::PointerPhase::Up;
  // The release carries no key name, only the same finger id and modifiers; both events are queued
  // before the one frame runs.
  e.text.clear();
  platform.InjectEvent(e);
  Frames(1);
}

std::vector<std::string> ScreenTest::Visible() const {
  // Names are added per matching component, so an object carrying two of these would appear twice.
  std::vector<std::string> names;
  std::vector<engine::Component*> all;
  runtime->GetScene().Root()->GetComponentsInChildren(all, false);
  for (engine::Component* c : all)
    if ((dynamic_cast<BasePanel*>(c) || dynamic_cast<PopupController*>(c) || dynamic_cast<LoadingScreen*>(c)) &&
        c->IsActiveAndEnabled())
      names.push_back(c->Object()->Name());
  return names;
}

bool ScreenTest::Shown(const std::string& name) const {
  for (const std::string& n : Visible())
    if (n == name) return true;
  return false;
}

engine::SceneObject* ScreenTest::Find(const std::string& path) const {
  // Only the first slash splits the path: "A/B/C" asks A for "B/C".
  const size_t slash = path.find('/');
  if (slash == std::string::npos) return runtime->GetScene().Find(path);
  engine::SceneObject* parent = runtime->GetScene().Find(path.substr(0, slash));
  return parent ? parent->Find(path.substr(slash + 1), false) : nullptr;
}

bool ScreenTest::ObjShown(const std::string& path) const {
  engine::SceneObject* o = Find(path);
  return o && o->ActiveInHierarchy();
}

Box ScreenTest::WorldBox(const std::string& path) const {
  engine::SceneObject* o = Find(path);
  if (!o) throw std::runtime_error("no object " + path);
  return WorldBox(o);
}

// Maps two opposite corners and sorts them, so a mirrored object still gives left below right: x
// from 0 to 10 at scale -1 becomes -10 to 0. The result is the true outline only for objects that
// are not rotated.
Box ScreenTest::WorldBox(const engine::SceneObject* o) {
  const engine::Vec2 a = o->LocalToWorld().Apply(o->RectMin());
  const engine::Vec2 b = o->LocalToWorld().Apply(o->RectMin() + o->Size());
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool ScreenTest::Usable(const std::string& path) const {
  auto* b = Comp<engine::PushButton>(path);
  return b && b->IsActiveAndEnabled() && b->Interactable();
}

std::string ScreenTest::TextOf(const std::string& path) const {
  const auto* label = Comp<engine::TextVisual>(path);
  return label ? label->text : "(none)";
}

int ScreenTest::GateRequests() const {
  // The counter runs down: 10 at the start and 8 now make 2 requests.
  return gateStart - ads->ngsCount;
}

std::vector<std::string> ScreenTest::AdsSent(int type) const {
  std::vector<std::string> out;
  // Covers everything since the channel was created, loading included, unlike GateRequests.
  for (const auto& [t, msg] : ads->sent)
    if (t == type) out.push_back(msg);
  return out;
}

void PastTutorial() {
  GameUser record;
  record.guideStep = 4;
  Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
  engine::Prefs().SetInt(PrefKeys::IsGuide1, 0);
}

void KeepGame(const std::vector<int>& levels, int score, float playTime) {
  // Starts from a blank record and replaces the stored one, so other fields, such as the best
  // score, must be written afterwards.
  GameUser record;
  record.guideStep = 4;
  record.lastGames = levels;
  record.lastTime = playTime;
  record.lastRecord = score;
  Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
  engine::Prefs().SetInt(PrefKeys::CurrentScore, score);
  engine::Prefs().SetInt(PrefKeys::IsGuide1, 0);
  // The highest block the game stored when it was played (its low 32 bits).
  int top = 0;
  for (int level : levels) top = std::max(top, level);
  const auto highest = static_cast<uint64_t>(rules::ValueOfLevel(top));
  // Keeping the low 32 bits turns 2^31 into a negative number and 2^32 into 0.
  engine::Prefs().SetInt(PrefKeys::HighestBlockValue, static_cast<int32_t>(static_cast<uint32_t>(highest)));
}

void ForgetHistory() {
  GameHistory::Get().Clear();
  for (const char* type : {GameHistory::TypeLastGame, GameHistory::TypeTally}) {
    // Value and checksum go together, so neither is left without its partner.
    engine::Prefs().DeleteKey(Storage::ValueKey(type));
    engine::Prefs().DeleteKey(Storage::ChecksumKey(type));
  }
}

std::vector<int> StuckBoard() {
  std::vector<int> levels;
  // All 35 levels differ, so no two cells can match wherever they lie.
  for (int i = 0; i < 35; ++i) levels.push_back(i);
  return levels;
}

std::vector<int> OpenBoard() {
  std::vector<int> levels;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) levels.push_back(1 + (x + y) % 3);
  return levels;
}

}  // namespace screentest
