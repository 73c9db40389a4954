// Sound: the sound source component, effect carriers, the sound and music
// switches, and the synthesised clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/AudioPreferenceManager.h"
#include "app/audio/AudioSystem.h"
#include "app/audio/Settings.h"
#include "app/audio/SoundSynth.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "platform/Platform.h"

using engine::Prefs;
using engine::SceneObject;
using engine::SoundSource;

namespace {

// A machine with a mixer that only keeps books: voices play for their clip's
// length of the time the test advances, files live in memory.
class FakePlatform : public platform::Platform {
 public:
  // The book entry of one started voice. Entries are never taken out of the map, so a test can
  // still look at a voice after it was stopped or replaced.
  struct Voice {
    std::string clip;
    float volume = 0;
    bool loop = false;
    bool paused = false;
    bool stopped = false;
    double played = 0;  // seconds
    double length = 0;
  };
  // Filled by RegisterClip. A name that is not in here cannot be played: PlayClip answers 0 for
  // it.
  std::map<std::string, double> clipLengths;  // registered clips
  std::map<platform::VoiceId, Voice> voices;
  // Names are noted before the clip is looked up, so failed attempts are listed too. An empty list
  // therefore means that nobody even tried to play.
  std::vector<std::string> started;  // PlayClip calls, in order
  std::map<std::string, std::string> files;

  // The only place where voices age. Paused and stopped ones stand still; a looping voice counts
  // on past its length, which VoicePlaying ignores for loops.
  void Advance(double seconds) {
    for (auto& [id, v] : voices)
      if (!v.paused && !v.stopped) v.played += seconds;
  }
  // Throws for an id that was never given out, 0 included, so a test that asks about the voice of
  // a silent source fails at once.
  const Voice& V(platform::VoiceId id) const { return voices.at(id); }
  // VoicePlaying still says yes for a paused voice, so pauses are left out here. A voice at volume
  // 0 does count: muted is not the same as not sounding in these books.
  int Sounding() const {
    int n = 0;
    for (const auto& [id, v] : voices) n += VoicePlaying(id) && !v.paused;
    return n;
  }

  const char* Name() const override { return "fake"; }
  void PollEvents(std::vector<platform::InputEvent>&) override {}
  void InjectEvent(const platform::InputEvent&) override {}
  double RealTimeSeconds() const override { return 0; }
  int64_t LocalClockTicks() const override { return 0; }
  void FinishFrame() override {}
  void SetTargetFrameRate(int) override {}
  void SetMultiTouch(bool) override {}
  platform::ScreenMetrics Screen() const override { return {540, 960, 0}; }
  bool WantsDrawing() const override { return false; }
  void RegisterSprite(const std::string&, const std::string&) override {}
  void BeginDraw(const platform::RGBA&) override {}
  void DrawSprite(const platform::SpriteDraw&) override {}
  void DrawText(const platform::TextDraw&) override {}
  void DrawRect(const platform::RectDraw&) override {}
  void SetClip(float, float, float, float) override {}
  platform::TextMetrics MeasureText(const std::string&, float, bool) override { return {}; }
  bool SaveScreenshot(const std::string&, std::string*) override { return false; }

  bool AudioAvailable() const override { return true; }
  void RegisterClip(const platform::SoundClipData& clip) override { clipLengths[clip.name] = clip.LengthSeconds(); }
  platform::VoiceId PlayClip(const std::string& name, float volume, bool loop) override {
    started.push_back(name);
    auto it = clipLengths.find(name);
    if (it == clipLengths.end()) return 0;
    // Ids start at 1 and are not used again, which keeps 0 free for "no voice" and lets a test
    // tell a restarted voice from the old one.
    const platform::VoiceId id = nextVoice_++;
    voices[id] = Voice{name, volume, loop, false, false, 0, it->second};
    return id;
  }
  void StopVoice(platform::VoiceId id) override {
    // Stopping only sets a mark, and an unknown id, 0 among them, is passed over without
    // complaint. Pausing and setting the volume treat unknown ids the same way.
    if (auto it = voices.find(id); it != voices.end()) it->second.stopped = true;
  }
  void PauseVoice(platform::VoiceId id, bool paused) override {
    if (auto it = voices.find(id); it != voices.end()) it->second.paused = paused;
  }
  void SetVoiceVolume(platform::VoiceId id, float volume) override {
    if (auto it = voices.find(id); it != voices.end()) it->second.volume = volume;
  }
  std::vector<std::string> PlayedClips() const override { return started; }
  bool VoicePlaying(platform::VoiceId id) const override {
    auto it = voices.find(id);
    if (it == voices.end()) return false;
    const Voice& v = it->second;
    // A 0.4 s clip plays at 0.3 s and is over once played reaches 0.4. A looping voice ends only
    // by StopVoice.
    return !v.stopped && (v.loop || v.played < v.length);
  }

  std::string DataDir() const override { return "/data"; }
  std::string AssetDir() const override { return "/assets"; }
  std::optional<std::string> ReadFile(const std::string& path) const override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteFileAtomic(const std::string& path, const std::string& data, std::string*) override {
    // The write takes effect at once and cannot fail, so the error text is never filled in.
    files[path] = data;
    return true;
  }
  bool AppendFile(const std::string& path, const std::string& data) override {
    // Appending to a path that is not there yet creates the file, since the map makes an empty
    // entry first.
    files[path] += data;
    return true;
  }
  bool RenameFile(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return false;
    files[to] = it->second;
    files.erase(it);
    return true;
  }
  bool FileExists(const std::string& path) const override { return files.count(path) > 0; }
  bool RemoveFile(const std::string& path) override { return files.erase(path) > 0; }

  void WriteConsole(int, const std::string&) override {}
  platform::HttpResponse HttpRequest(const std::string&, const std::string&, const std::string&,
                                     const std::vector<std::pair<std::string, std::string>>&) override {
    return {};
  }
  bool OpenUrl(const std::string&) override { return false; }
  void SetClipboard(const std::string&) override {}
  std::string Clipboard() const override { return {}; }
  void Vibrate(int) override {}
  bool NetworkReachable() const override { return false; }
  std::string SystemLanguage() const override { return "en"; }
  void RequestQuit() override {}
  bool QuitRequested() const override { return false; }

 private:
  platform::VoiceId nextVoice_ = 1;
};

platform::SoundClipData SilentClip(const std::string& name, double seconds) {
  platform::SoundClipData c;
  c.name = name;
  // Only the length matters to these tests, so all samples are zero. Rounding keeps a product that
  // lands just under a whole number from losing a sample: 0.4 s at 44100 Hz is 17640 samples.
  c.samples.assign(static_cast<size_t>(std::lround(seconds * c.sampleRate)), 0);
  return c;
}

// The preference store has no way to close, so the tests that check it is
// saved open it on a disk that outlives every test.
FakePlatform& StoreDisk() {
  // Made on first use and never deleted, so the pointer that the store keeps stays valid even
  // while static objects are torn down at exit.
  static FakePlatform* disk = new FakePlatform;
  return *disk;
}
constexpr const char* kStorePath = "/data/prefs.json";

// Gives each test an emptied store, three silent clips on the fake mixer, a scene and a started
// AudioSystem. Much of what it touches is global (preferences, salt, resources, the hold on all
// sources, the AudioSystem lists), so whatever SetUp or a test changes there has to be put back in
// TearDown, or it leaks into the next test.
class AudioFixture : public ::testing::Test {
 protected:
  // Declared before the scene, so it is destroyed after it: sources that go with the scene still
  // have a mixer to stop their voices on.
  FakePlatform fake;
  std::unique_ptr<engine::Scene> scene;

  void SetUp() override {
    Prefs().Reset();
    Storage::ResetSalt();
    Storage::Init(Storage::BuiltInSalt());
    auto& res = engine::Resources::Get();
    res.Clear();
    // The clips reach clipLengths through the resources, so the fake has to be their platform.
    // Without it PlayClip would know no clip and return 0.
    res.SetPlatform(&fake);
    res.AddClip(SilentClip("music/blip", 0.4));
    res.AddClip(SilentClip("music/long", 2.0));
    // Lies outside the music folder on purpose: Init must not collect it.
    res.AddClip(SilentClip("other/elsewhere", 1.0));
    scene = std::make_unique<engine::Scene>(&fake);
    // Comes last because Init reads the sound entry through Storage, collects the clips from the
    // resources and hangs its carrier parent into the current scene. All three must be there.
    AudioSystem::Init();
  }
  void TearDown() override {
    // The scene goes first, while the resources still hold their clips and the fake platform.
    scene.reset();
    // The hold is a static of SoundSource. A test that stopped halfway through one would otherwise
    // silence the tests after it.
    SoundSource::PauseAll(false);
    engine::Resources::Get().SetPlatform(nullptr);
    engine::Resources::Get().Clear();
    AudioSystem::allMusic.clear();
    AudioSystem::isSound = true;
    Prefs().Reset();
    Storage::ResetSalt();
  }

  // Frames of `dt` seconds of game time; the fake mixer moves along.
  void Frames(int n, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) {
      // The mixer moves before the scene, so a component that asks for its voice in this tick
      // already sees the time of this frame.
      fake.Advance(dt);
      scene->Tick(dt, {});
    }
  }
  SoundSource* NewSource(const std::string& clip, SceneObject* parent = nullptr) {
    auto* s = scene->CreateObject("source", parent)->AddComponent<SoundSource>(clip);
    return s;
  }
  // Saved values of the store, as the file on the disk has them.
  std::map<std::string, engine::PreferenceStore::Value> SavedStore() const {
    // Reads the file and not the store's memory, so a value that was set but not saved does not
    // show up. A missing or unreadable file gives an empty map.
    auto text = StoreDisk().ReadFile(kStorePath);
    if (!text) return {};
    return engine::PreferenceStore::Parse(*text).value_or(std::map<std::string, engine::PreferenceStore::Value>{});
  }
  static int SavedInt(const std::map<std::string, engine::PreferenceStore::Value>& saved, const std::string& key) {
    auto it = saved.find(key);
    // -1 stands for "absent or not an int". The switches are stored as 0 or 1, so it cannot be
    // taken for a saved choice.
    if (it == saved.end() || !std::holds_alternative<int>(it->second)) return -1;
    return std::get<int>(it->second);
  }
  void OpenStore() {
    // The disk is shared by the whole run. It is emptied before Open, or the store would load what
    // an earlier test saved.
    StoreDisk().files.clear();
    Prefs().Open(&StoreDisk(), kStorePath);
  }
};

// ============================================================ SoundSource ===

using SoundSourceTest = AudioFixture;

TEST_F(SoundSourceTest, PlayPauseUnPauseStopDriveOneVoice) {
  SoundSource* s = NewSource("music/long");
  s->volume = 0.5f;
  s->loop = true;
  EXPECT_FLOAT_EQ(s->Length(), 2.0f);
  EXPECT_FALSE(s->IsPlaying());

  s->Play();
  // Kept by value, since s->Voice() names another voice after the restart below and the old one
  // must still be looked up.
  const platform::VoiceId first = s->Voice();
  ASSERT_NE(first, 0);
  EXPECT_EQ(fake.V(first).clip, "music/long");
  EXPECT_FLOAT_EQ(fake.V(first).volume, 0.5f);
  EXPECT_TRUE(fake.V(first).loop);
  EXPECT_TRUE(s->IsPlaying());

  s->Pause();
  EXPECT_TRUE(fake.V(first).paused);
  EXPECT_FALSE(s->IsPlaying());
  // The same id goes on: a pause keeps the voice, and only a new Play or a Stop gives it up.
  s->UnPause();
  EXPECT_FALSE(fake.V(first).paused);
  EXPECT_TRUE(s->IsPlaying());

  s->Play();  // restarts: a new voice, the old one stopped
  EXPECT_TRUE(fake.V(first).stopped);
  EXPECT_NE(s->Voice(), first);
  EXPECT_TRUE(s->IsPlaying());

  const platform::VoiceId second = s->Voice();
  s->Stop();
  EXPECT_TRUE(fake.V(second).stopped);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(SoundSourceTest, AClipThatDoesNotLoopEndsAfterItsLength) {
  SoundSource* s = NewSource("music/blip");
  s->Play();
  // Three frames are 0.3 s of the 0.4 s clip, five are 0.5 s. Neither check sits on the exact end,
  // where the rounding of 0.1f would decide.
  Frames(3);
  EXPECT_TRUE(s->IsPlaying());
  Frames(2);
  EXPECT_FALSE(s->IsPlaying());
}

TEST_F(SoundSourceTest, MutePlaysSilentlyAndGivesTheVolumeBack) {
  struct Case {
    const char* name;
    // Takes the source as an argument, because each case makes a source of its own.
    std::function<void(SoundSource*)> mute, unmute;
  };
  const Case cases[] = {
      {"through the setter", [](SoundSource* s) { s->SetMute(true); }, [](SoundSource* s) { s->SetMute(false); }},
      {"through the field, next frame", [](SoundSource* s) { s->mute = true; },
       [](SoundSource* s) { s->mute = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SoundSource* s = NewSource("music/long");
    s->volume = 0.8f;
    s->loop = true;
    c.mute(s);
    s->Play();
    // A plain write to the field is noticed only when the source is ticked, so each change gets a
    // frame before the voice is read. The setter goes through the same steps.
    Frames(1);
    EXPECT_FLOAT_EQ(fake.V(s->Voice()).volume, 0.f) << "a muted source starts silently";
    EXPECT_TRUE(s->IsPlaying());
    c.unmute(s);
    Frames(1);
    // The mute never touched the source's own volume of 0.8; it only changed what the mixer was
    // told, which is why there is something to return to.
    EXPECT_FLOAT_EQ(fake.V(s->Voice()).volume, 0.8f);
    c.mute(s);
    Frames(1);
    EXPECT_FLOAT_EQ(fake.V(s->Voice()).volume, 0.f);
  }
}

TEST_F(SoundSourceTest, HidingOrDestroyingTheObjectStopsTheVoice) {
  struct Case {
    const char* name;
    // Both objects are handed over so that one signature serves the cases that act on the parent
    // and those that act on the source's own object.
    std::function<void(SceneObject* parent, SceneObject* own)> act;
    // False where the source itself is gone after the frame. The pointer s may not be used then,
    // and the checks below are skipped.
    bool survives;
  };
  const Case cases[] = {
      {"object hidden", [](SceneObject*, SceneObject* own) { own->SetActive(false); }, true},
      {"parent hidden", [](SceneObject* parent, SceneObject*) { parent->SetActive(false); }, true},
      {"object destroyed", [](SceneObject*, SceneObject* own) { own->Destroy(); }, false},
      {"parent destroyed", [](SceneObject* parent, SceneObject*) { parent->Destroy(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* parent = scene->CreateObject("holder");
    SoundSource* s = NewSource("music/long", parent);
    s->loop = true;
    s->Play();
    // Read before the act: in the destroying cases s cannot be asked for its voice any more.
    const platform::VoiceId v = s->Voice();
    c.act(parent, s->Object());
    Frames(1);
    EXPECT_TRUE(fake.V(v).stopped);
    if (c.survives) {  // and while hidden it does not start again
      s->Play();
      EXPECT_EQ(s->Voice(), 0);
      EXPECT_FALSE(s->IsPlaying());
    }
  }
}

TEST_F(SoundSourceTest, PauseAllHoldsEverySourceAndLetsThemGoOn) {
  SoundSource* running = NewSource("music/long");
  SoundSource* pausedByItself = NewSource("music/long");
  SoundSource* startedDuringHold = NewSource("music/long");
  running->loop = pausedByItself->loop = startedDuringHold->loop = true;
  running->Play();
  pausedByItself->Play();
  // This pause is made before the hold, so that the release can show whether the two are kept
  // apart.
  pausedByItself->Pause();

  SoundSource::PauseAll(true);
  EXPECT_TRUE(fake.V(running->Voice()).paused);
  // IsPlaying tells two kinds of silence apart: a source held by PauseAll still counts as playing,
  // one paused by its own Pause does not.
  EXPECT_TRUE(running->IsPlaying()) << "held, not stopped";
  startedDuringHold->Play();
  // Play during the hold is remembered and not lost: there is no voice yet, and the release below
  // creates it.
  EXPECT_EQ(startedDuringHold->Voice(), 0) << "nothing may sound during the hold";
  EXPECT_EQ(fake.Sounding(), 0);

  SoundSource::PauseAll(false);
  EXPECT_FALSE(fake.V(running->Voice()).paused);
  EXPECT_TRUE(fake.V(pausedByItself->Voice()).paused) << "its own pause outlasts the hold";
  EXPECT_FALSE(pausedByItself->IsPlaying());
  ASSERT_NE(startedDuringHold->Voice(), 0);
  // The running source and the one started during the hold. The third has a voice too but stays
  // paused.
  EXPECT_EQ(fake.Sounding(), 2);
}

TEST(SoundSourceWithoutPlatform, KeepsItsStateAndPlaysNothing) {
  engine::Resources::Get().Clear();
  engine::Resources::Get().AddClip(SilentClip("music/blip", 0.4));
  {
    // The scene has a block of its own, so its source is gone before the resources drop the clip
    // it plays.
    engine::Scene bare(nullptr);
    auto* s = bare.CreateObject("source")->AddComponent<SoundSource>("music/blip");
    s->Play();
    EXPECT_EQ(s->Voice(), 0);
    // With no mixer to ask, the source keeps the clip's time itself from the scene's ticks. Game
    // logic that waits for a sound to end therefore works without audio as well.
    EXPECT_TRUE(s->IsPlaying());
    s->Pause();
    EXPECT_FALSE(s->IsPlaying());
    // One second is more than the whole 0.4 s clip. If time ran during the pause, the source would
    // be over by the check after UnPause.
    bare.Tick(1.f, {});  // paused: the clip's time does not run
    s->UnPause();
    EXPECT_TRUE(s->IsPlaying());
    bare.Tick(0.5f, {});
    EXPECT_FALSE(s->IsPlaying()) << "a 0.4 s clip is over after 0.5 s";
    s->loop = true;
    s->Play();
    // More than twelve lengths of the clip: a looping source does not end by time.
    bare.Tick(5.f, {});
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
  }
  engine::Resources::Get().Clear();
}

// ============================================================ AudioSystem ===

using AudioSystemTest = AudioFixture;

TEST_F(AudioSystemTest, InitCollectsTheMusicFolderAndMakesTheCarrierParent) {
  // Three clips were added and two lie under music/. The keys drop the folder, so "music/blip" is
  // found as "blip", the name that playEffect takes.
  EXPECT_EQ(AudioSystem::allMusic.size(), 2u);
  EXPECT_EQ(AudioSystem::allMusic.at("blip"), engine::Resources::Get().Clip("music/blip"));
  EXPECT_EQ(AudioSystem::allMusic.at("long"), engine::Resources::Get().Clip("music/long"));
  ASSERT_NE(AudioSystem::sfxGo, nullptr);
  EXPECT_EQ(AudioSystem::sfxGo->Name(), "sfx");
  EXPECT_EQ(AudioSystem::sfxGo->Parent(), scene->Root());
  EXPECT_EQ(AudioSystem::sfxGo->WorldPosition(), (engine::Vec2{0, 0}));
  EXPECT_TRUE(AudioSystem::sfxs.empty());

  // A second Init starts over: the clips of now, one carrier parent.
  engine::Resources::Get().Clear();
  engine::Resources::Get().AddClip(SilentClip("music/p1", 0.35));
  AudioSystem::Init();
  // A frame passes before the count, so that a replaced parent has time to leave the scene.
  Frames(1);
  EXPECT_EQ(AudioSystem::allMusic.size(), 1u);
  EXPECT_EQ(AudioSystem::allMusic.count("p1"), 1u);
  int parents = 0;
  // Parents are counted by name under the root: 2 would mean that the first Init's object was left
  // behind.
  for (size_t i = 0; i < scene->Root()->ChildCount(); ++i) parents += scene->Root()->Child(i)->Name() == "sfx";
  EXPECT_EQ(parents, 1);
}

TEST_F(AudioSystemTest, SoundEntryIsReadAtInitAndWrittenBySwitchSound) {
  EXPECT_TRUE(AudioSystem::isSound) << "a fresh store has effects on";

  AudioSystem::SwitchSound(false);
  EXPECT_FALSE(AudioSystem::isSound);
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, "missing"), "false");
  // Set against the stored value on purpose. Only if Init really reads the entry does the flag
  // fall back to false.
  AudioSystem::isSound = true;
  AudioSystem::Init();
  EXPECT_FALSE(AudioSystem::isSound);

  AudioSystem::SwitchSound(true);
  AudioSystem::Init();
  EXPECT_TRUE(AudioSystem::isSound);

  // An entry edited by hand does not count: the default (on) applies.
  Prefs().SetString("key_sound", "false");
  // The entry above was written straight into the preferences, past Storage, so Storage does not
  // accept it and Init falls back to its default.
  AudioSystem::Init();
  EXPECT_TRUE(AudioSystem::isSound);
}

TEST_F(AudioSystemTest, EveryEffectSourceFollowsTheSoundSwitchAndMusicDoesNot) {
  // ToggleSound saves the store, so it gets a file on the shared disk first.
  OpenStore();
  auto* prefs = scene->CreateObject("prefs")->AddComponent<AudioPreferenceManager>();
  struct Case {
    const char* how;
    // The two ways to switch effects must have the same result, so the whole scenario runs once
    // for each.
    std::function<void(bool)> turn;
  };
  const Case cases[] = {
      {"the sound entry", [](bool on) { AudioSystem::SwitchSound(on); }},
      {"the sound preference", [&](bool on) { prefs->ToggleSound(on); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    c.turn(true);
    SoundSource* chime = NewSource("music/long");  // as a praise word's
    chime->volume = 0.8f;
    chime->loop = true;
    SoundSource* music = NewSource("music/long");
    // The kind is what exempts a source from the sound switch. The chime keeps the default kind
    // and follows it.
    music->kind = engine::SoundKind::Music;
    music->loop = true;
    chime->Play();
    music->Play();
    AudioSystem::playEffect("long");
    // The carrier starts its own source when it is ticked, so ctrl->Source() is asked for only
    // after a frame.
    Frames(1);
    ASSERT_EQ(AudioSystem::sfxs.size(), 1u);
    const sfxCtrl* ctrl = AudioSystem::sfxs[0]->GetComponent<sfxCtrl>();
    ASSERT_NE(ctrl, nullptr);
    const SoundSource* carrier = ctrl->Source();
    ASSERT_NE(carrier, nullptr);
    EXPECT_FLOAT_EQ(fake.V(chime->Voice()).volume, 0.8f);
    EXPECT_FLOAT_EQ(fake.V(carrier->Voice()).volume, 1.f);

    // Off: what sounds goes quiet within a frame, and what starts now is
    // silent; the music plays on.
    c.turn(false);
    SoundSource* later = NewSource("music/long");
    later->Play();
    // Checked before any frame: a source started with effects off must be silent from its first
    // moment, while those already sounding are given one frame to follow.
    EXPECT_FLOAT_EQ(fake.V(later->Voice()).volume, 0.f);
    Frames(1);
    EXPECT_FLOAT_EQ(fake.V(chime->Voice()).volume, 0.f);
    EXPECT_FLOAT_EQ(fake.V(carrier->Voice()).volume, 0.f);
    EXPECT_FLOAT_EQ(fake.V(music->Voice()).volume, 1.f);

    c.turn(true);
    Frames(1);
    EXPECT_FLOAT_EQ(fake.V(chime->Voice()).volume, 0.8f);
    // This source was started in silence, yet its voice exists, so switching effects back on makes
    // it heard without another Play.
    EXPECT_FLOAT_EQ(fake.V(later->Voice()).volume, 1.f);
    for (SoundSource* s : {chime, music, later}) s->Object()->Destroy();
    // The long clip lasts 2 s and its carrier twice that, 40 frames. Fifty clear it, so the next
    // case begins with an empty list.
    Frames(50);  // the carrier's 4 s
    ASSERT_TRUE(AudioSystem::sfxs.empty());
  }
}

TEST_F(AudioSystemTest, WithEffectsOffNothingIsCreatedOrPlayed) {
  AudioSystem::SwitchSound(false);
  AudioSystem::playEffect("blip");
  AudioSystem::PlayOneShotEffect("blip");
  Frames(2);
  // The switch is looked at before anything is made: there is not even a carrier, whereas an
  // unknown clip does leave one for a frame.
  EXPECT_EQ(AudioSystem::sfxGo->ChildCount(), 0u);
  EXPECT_TRUE(AudioSystem::sfxs.empty());
  EXPECT_TRUE(fake.PlayedClips().empty());
}

TEST_F(AudioSystemTest, AnUnknownEffectPlaysNothingAndItsCarrierGoesAfterOneFrame) {
  AudioSystem::playEffect("no_such_clip");
  ASSERT_EQ(AudioSystem::sfxs.size(), 1u);
  const sfxCtrl* carrier = AudioSystem::sfxs[0]->GetComponent<sfxCtrl>();
  ASSERT_NE(carrier, nullptr);
  // The carrier is there directly after the call, but with no clip. It needs a tick to notice that
  // and go.
  EXPECT_EQ(carrier->sfx, nullptr);
  Frames(1);
  EXPECT_EQ(AudioSystem::sfxGo->ChildCount(), 0u);
  EXPECT_TRUE(AudioSystem::sfxs.empty());
  EXPECT_TRUE(fake.PlayedClips().empty());
}

TEST_F(AudioSystemTest, ACarrierLivesTwiceItsClipsLengthOfGameTime) {
  const std::pair<const char*, void (*)(const std::string&)> entries[] = {
      {"playEffect", &AudioSystem::playEffect},
      {"PlayOneShotEffect", &AudioSystem::PlayOneShotEffect},
  };
  for (const auto& [name, play] : entries) {
    SCOPED_TRACE(name);
    // The list is compared whole below, so the first entry's call must not still be in it.
    fake.started.clear();
    play("blip");  // 0.4 s
    ASSERT_EQ(AudioSystem::sfxs.size(), 1u);
    SceneObject* carrier = AudioSystem::sfxs[0];
    EXPECT_EQ(carrier->Parent(), AudioSystem::sfxGo);
    EXPECT_EQ(carrier->WorldPosition(), (engine::Vec2{0, 0}));

    // Twice 0.4 s is 0.8 s, or eight frames. The carrier must be there after seven and gone after
    // the eighth, so the lifetime is checked to the frame.
    Frames(7);
    ASSERT_EQ(AudioSystem::sfxGo->ChildCount(), 1u) << "still there after 0.7 s";
    auto* ctrl = carrier->GetComponent<sfxCtrl>();
    EXPECT_FLOAT_EQ(ctrl->totalTime, 0.8f);
    EXPECT_EQ(fake.PlayedClips(), std::vector<std::string>{"music/blip"});
    // An effect must not loop, or it would sound on until its carrier is removed.
    EXPECT_FALSE(fake.V(ctrl->Source()->Voice()).loop);

    // From here on carrier and ctrl point to a destroyed object and may not be used.
    Frames(1);
    EXPECT_EQ(AudioSystem::sfxGo->ChildCount(), 0u) << "gone after 0.8 s";
    EXPECT_TRUE(AudioSystem::sfxs.empty());
  }
}

TEST_F(AudioSystemTest, AHeldClockKeepsTheCarrier) {
  struct Case {
    const char* name;
    std::function<void(sfxCtrl*)> hold, release;
  };
  const Case cases[] = {
      {"game time frozen", [this](sfxCtrl*) { scene->Clock().timeScale = 0; },
       [this](sfxCtrl*) { scene->Clock().timeScale = 1; }},
      {"carrier paused", [](sfxCtrl* c) { c->isPause = true; }, [](sfxCtrl* c) { c->isPause = false; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSystem::playEffect("blip");
    auto* ctrl = AudioSystem::sfxs.at(0)->GetComponent<sfxCtrl>();
    // Held before the first tick, so curTime must stay at exactly 0 for all 50 frames, 5 s against
    // a lifetime of 0.8 s.
    c.hold(ctrl);
    Frames(50);
    ASSERT_EQ(AudioSystem::sfxGo->ChildCount(), 1u);
    EXPECT_FLOAT_EQ(ctrl->curTime, 0.f);
    c.release(ctrl);
    // Eight frames are the full lifetime from zero. It shows that nothing was counted during the
    // hold and that the carrier goes on normally afterwards.
    Frames(8);
    EXPECT_EQ(AudioSystem::sfxGo->ChildCount(), 0u);
    EXPECT_TRUE(AudioSystem::sfxs.empty());
  }
}

TEST_F(AudioSystemTest, EffectsOverlapAndNeverPileUp) {
  AudioSystem::playEffect("blip");
  AudioSystem::playEffect("blip");
  Frames(1);
  EXPECT_EQ(fake.Sounding(), 2) << "two effects at once both sound";

  // Five minutes of game time, two effects a frame. A blip carrier lives 8
  // frames, a long one 40 (one every other frame), an unknown one none: about
  // 28 are alive at any time.
  size_t most = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    AudioSystem::playEffect("blip");
    AudioSystem::PlayOneShotEffect(frame % 2 ? "long" : "unknown");
    Frames(1);
    // The list and the children of the parent are two records of the same carriers. They have to
    // agree after each frame: a carrier that leaves only one of them would be a leak or a stale
    // pointer.
    ASSERT_EQ(AudioSystem::sfxs.size(), AudioSystem::sfxGo->ChildCount());
    most = std::max(most, AudioSystem::sfxs.size());
  }
  // Two above the expected 28. A leak of even one carrier in a hundred frames would add 30 over
  // the run and fail this.
  EXPECT_LE(most, 30u);
  // One frame more than the 40 that the last long carrier lives.
  Frames(41);
  EXPECT_EQ(AudioSystem::sfxGo->ChildCount(), 0u);
  EXPECT_TRUE(AudioSystem::sfxs.empty());
  EXPECT_EQ(fake.Sounding(), 0);
}

TEST_F(AudioSystemTest, WithoutASceneEffectsStaySilentAndWarnOnce) {
  // Leaves a live carrier in the scene, so its end has to clear the static pointers; otherwise
  // they would point to destroyed objects.
  AudioSystem::playEffect("long");
  scene.reset();  // the scene goes with its carriers
  EXPECT_EQ(AudioSystem::sfxGo, nullptr);
  EXPECT_TRUE(AudioSystem::sfxs.empty());
  ASSERT_EQ(engine::Scene::Current(), nullptr);

  // Clears the log so that only warnings from here on are counted. Init and the three effects
  // together may give one.
  engine::Log::ClearRecent();
  AudioSystem::Init();
  for (int i = 0; i < 3; ++i) AudioSystem::playEffect("blip");
  EXPECT_TRUE(AudioSystem::sfxs.empty());
  int warnings = 0;
  for (const auto& [level, line] : engine::Log::Recent()) warnings += level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
}

// ================================================= AudioPreferenceManager ===

class AudioPreferenceTest : public AudioFixture {
 protected:
  AudioPreferenceManager* mgr = nullptr;
  SoundSource* music = nullptr;
  SoundSource* sfx = nullptr;
  void SetUp() override {
    // The base comes first, since it creates the scene that the manager and the sources are added
    // to. The pointers kept here are not owned: the scene's objects hold the components.
    AudioFixture::SetUp();
    OpenStore();
    mgr = scene->CreateObject("prefs")->AddComponent<AudioPreferenceManager>();
    music = NewSource("music/long");
    music->kind = engine::SoundKind::Music;
    music->loop = true;
    sfx = NewSource("music/blip");
    mgr->musicSource = music;
    mgr->sfxSource = sfx;
  }
};

TEST_F(AudioPreferenceTest, AFreshStoreHasSoundAndMusicOn) {
  // Set to the opposite of the expected default, so that the check proves the preference was
  // applied and not just left alone.
  AudioSystem::isSound = false;
  mgr->ApplyAudioPreferences();
  EXPECT_TRUE(AudioSystem::isSound);
  EXPECT_FALSE(sfx->mute);
  EXPECT_TRUE(music->IsPlaying());
  mgr->ApplyAudioPreferences();
  EXPECT_EQ(fake.PlayedClips().size(), 1u) << "music that plays is not restarted";
}

TEST_F(AudioPreferenceTest, ToggleSoundStoresSavesAndMutesTheEffects) {
  // Off, on and off again covers both directions and a second change to the same value, each time
  // over an already saved file.
  for (bool on : {false, true, false}) {
    SCOPED_TRACE(on);
    mgr->ToggleSound(on);
    // The fallback of -1 keeps a missing key apart from a stored 0.
    EXPECT_EQ(Prefs().GetInt(PrefKeys::SoundState, -1), on ? 1 : 0);
    // The test itself does not save. A store that is no longer dirty means that ToggleSound did,
    // and the next check reads the value from the file.
    EXPECT_FALSE(Prefs().Dirty());
    EXPECT_EQ(SavedInt(SavedStore(), PrefKeys::SoundState), on ? 1 : 0);
    EXPECT_EQ(AudioSystem::isSound, on);
    EXPECT_EQ(sfx->mute, !on);
  }
}

TEST_F(AudioPreferenceTest, ToggleMusicStoresSavesAndPausesOrPlays) {
  // Starts the music first, so that there is a voice to pause.
  mgr->ApplyAudioPreferences();
  const platform::VoiceId v = music->Voice();
  mgr->ToggleMusic(false);
  EXPECT_EQ(SavedInt(SavedStore(), PrefKeys::MusicState), 0);
  EXPECT_FALSE(Prefs().Dirty());
  // Paused and not stopped, so that the music can go on from where it was.
  EXPECT_TRUE(fake.V(v).paused);
  EXPECT_FALSE(music->IsPlaying());
  mgr->ToggleMusic(false);  // already off: stays paused, nothing new plays
  EXPECT_EQ(fake.PlayedClips().size(), 1u);

  mgr->ToggleMusic(true);
  EXPECT_EQ(SavedInt(SavedStore(), PrefKeys::MusicState), 1);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(fake.Sounding(), 1);
}

TEST_F(AudioPreferenceTest, WithoutSourcesTheChoicesAreStillStored) {
  // Both sources are optional. The switch must be stored and isSound must follow even when there
  // is nothing to mute or pause.
  mgr->musicSource = nullptr;
  mgr->sfxSource = nullptr;
  mgr->ToggleSound(false);
  mgr->ToggleMusic(false);
  const auto saved = SavedStore();
  EXPECT_EQ(SavedInt(saved, PrefKeys::SoundState), 0);
  EXPECT_EQ(SavedInt(saved, PrefKeys::MusicState), 0);
  EXPECT_FALSE(AudioSystem::isSound);
  EXPECT_TRUE(fake.PlayedClips().empty());
}

// ========================================================= Settings sound ===

class SettingsSoundTest : public AudioFixture {
 protected:
  Settings* settings = nullptr;
  SoundSource* music = nullptr;
  std::vector<SoundSource*> menuSfx;
  void SetUp() override {
    AudioFixture::SetUp();
    OpenStore();
    SceneObject* screen = scene->CreateObject("settings");
    settings = screen->AddComponent<Settings>();
    // The parts are set before any frame runs. Settings applies the stored choices on its first
    // tick, so a test can still write preferences after SetUp and have them count.
    settings->soundOn = screen->CreateChild("soundOn");
    settings->soundOff = screen->CreateChild("soundOff");
    settings->musicOn = screen->CreateChild("musicOn");
    settings->musicOff = screen->CreateChild("musicOff");
    music = NewSource("music/long");
    music->kind = engine::SoundKind::Music;
    music->loop = true;
    settings->musicSource = music;
    menuSfx = {NewSource("music/blip"), NewSource("music/blip")};
    // The same pointers are kept in menuSfx, so the checks look at the very sources the screen
    // mutes.
    settings->MainMenuSFX = menuSfx;
  }
  // Compares each place where a choice shows: the flag, both pairs of buttons, the menu effects,
  // the music and the saved file. The music choice has to be in the file even when no key was
  // stored before.
  void ExpectShows(bool sound, bool musicOn) {
    EXPECT_EQ(AudioSystem::isSound, sound);
    EXPECT_EQ(settings->soundOn->ActiveSelf(), sound);
    EXPECT_EQ(settings->soundOff->ActiveSelf(), !sound);
    EXPECT_EQ(settings->musicOn->ActiveSelf(), musicOn);
    EXPECT_EQ(settings->musicOff->ActiveSelf(), !musicOn);
    for (SoundSource* s : menuSfx) EXPECT_EQ(s->mute, !sound);
    EXPECT_EQ(music->IsPlaying(), musicOn);
    EXPECT_EQ(SavedInt(SavedStore(), PrefKeys::MusicState), musicOn ? 1 : 0);
  }
};

TEST_F(SettingsSoundTest, StartShowsTheStoredChoices) {
  struct Case {
    int sound, music;  // stored; -1: absent
  };
  const Case cases[] = {{-1, -1}, {1, 1}, {0, 1}, {1, 0}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "sound " << c.sound << ", music " << c.music);
    // Rebuilt by hand for each case, because the screen reads the choices at its start and needs a
    // fresh one. GoogleTest's own SetUp and TearDown still frame the whole test, so the calls stay
    // paired.
    TearDown();
    SetUp();
    if (c.sound >= 0) Prefs().SetInt(PrefKeys::SoundState, c.sound);
    if (c.music >= 0) Prefs().SetInt(PrefKeys::MusicState, c.music);
    Frames(1);
    // An absent key (-1) is not 0 and so expects "on", the same as a stored 1.
    ExpectShows(c.sound != 0, c.music != 0);
  }
}

TEST_F(SettingsSoundTest, ShowingTheScreenAgainFollowsNewChoices) {
  Frames(1);
  ExpectShows(true, true);
  const platform::VoiceId v = music->Voice();
  settings->Object()->SetActive(false);
  // Written behind the screen's back while it is hidden. Showing it again must read them anew, and
  // at once: no frame runs before the check.
  Prefs().SetInt(PrefKeys::SoundState, 0);
  Prefs().SetInt(PrefKeys::MusicState, 0);
  settings->Object()->SetActive(true);
  ExpectShows(false, false);
  EXPECT_TRUE(fake.V(v).paused);

  settings->SetMusicState(true);
  // Switching the music on leaves the sound choice as it was, off.
  ExpectShows(false, true);
}

// ============================================================ SoundSynth ===

const std::vector<platform::SoundClipData>& AllClips() {
  // Made once for all the tests, so the pointers that Find returns stay valid and the synthesis is
  // not repeated.
  static const std::vector<platform::SoundClipData> all = SoundSynth::MakeAll();
  return all;
}

const platform::SoundClipData* Find(const std::string& name) {
  for (const auto& c : AllClips())
    if (c.name == name) return &c;
  return nullptr;
}

// Pitch from upward zero crossings (interpolated between samples) in a
// window of the clip.
double MeasuredPitch(const platform::SoundClipData& c, double fromSec, double toSec) {
  const auto from = static_cast<size_t>(fromSec * c.sampleRate), to = static_cast<size_t>(toSec * c.sampleRate);
  double first = -1, last = -1;
  int crossings = 0;
  // Starts one sample into the window because each step looks at a pair, and stops at the end of
  // the clip if the window reaches past it.
  for (size_t i = from + 1; i < std::min(to, c.samples.size()); ++i) {
    const double a = c.samples[i - 1], b = c.samples[i];
    if (a < 0 && b >= 0) {
      // Finds where the line between the two samples meets zero. With a = -100 and b = 300, a / (a
      // - b) is 0.25, so the crossing lies a quarter of a sample after the first of them.
      const double t = (static_cast<double>(i) - 1 + a / (a - b)) / c.sampleRate;
      if (first < 0) first = t;
      last = t;
      ++crossings;
    }
  }
  // Between n crossings lie n - 1 periods: five crossings with 0.008 s from first to last give 4 /
  // 0.008 = 500 Hz. Fewer than two crossings measure nothing and give 0.
  return crossings > 1 ? (crossings - 1) / (last - first) : 0;
}

TEST(SoundSynthTest, EveryClipIsMadeWellFormed) {
  struct Case {
    std::string name;
    double minSec, maxSec;
    bool loops;
  };
  std::vector<Case> cases;
  for (int i = 1; i <= SoundSynth::kNoteCount; ++i) cases.push_back({"music/p" + std::to_string(i), 0.3, 0.4, false});
  const std::vector<Case> effects = {
      {"music/pageflip", 0.25, 0.35, false}, {"music/pageflip_more", 0.45, 0.6, false},
      {"music/btn", 0.05, 0.12, false},      {"music/levelcomplete", 0.8, 1.0, false},
      {"music/sfx_score", 0.1, 0.2, false},  {"music/camera", 0.15, 0.25, false},
      {"music/newlevel", 0.7, 0.9, false},   {"music/crown", 1.0, 1.2, false},
      {"music/confetti", 1.2, 1.4, false},   {"music/gem", 0.25, 0.35, false},
      {"music/menu", 12, 20, true},
  };
  // The order matters: the notes come first and then the effects as listed, because the names are
  // compared with ClipNames() one by one.
  cases.insert(cases.end(), effects.begin(), effects.end());

  std::vector<std::string> names;
  for (const auto& c : cases) names.push_back(c.name);
  EXPECT_EQ(SoundSynth::ClipNames(), names);
  ASSERT_EQ(AllClips().size(), cases.size());

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::SoundClipData* clip = Find(c.name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, 44100);
    EXPECT_GE(clip->LengthSeconds(), c.minSec);
    EXPECT_LE(clip->LengthSeconds(), c.maxSec);
    int peak = 0, atFullScale = 0;
    for (int16_t s : clip->samples) {
      // Widened to int before abs, since the positive of -32768 does not fit into 16 bits.
      peak = std::max(peak, std::abs(static_cast<int>(s)));
      atFullScale += s >= 32767 || s <= -32767;
    }
    // A lone peak may touch full scale, but a run of such samples would be a wave cut flat.
    EXPECT_LE(atFullScale, 2);
    EXPECT_GE(peak, 3000) << "audible";
    if (!c.loops) {  // no click at either end
      // 200 of 32767 is about 0.6 percent. A clip that began or ended much further from zero would
      // click, as the wave would jump there. The loop is left out here; its seam has its own test.
      EXPECT_LE(std::abs(clip->samples.front()), 200);
      EXPECT_LE(std::abs(clip->samples.back()), 200);
    }
  }
  // An unknown name gives an empty clip, not an error.
  EXPECT_TRUE(SoundSynth::Make("music/no_such_clip").samples.empty());
}

TEST(SoundSynthTest, TheSameClipsEveryTime) {
  for (const std::string name : {"music/p7", "music/pageflip", "music/pageflip_more", "music/camera", "music/menu"}) {
    SCOPED_TRACE(name);
    // Made anew here and compared sample by sample with the shared set, so a clip that used
    // unseeded randomness would fail.
    EXPECT_EQ(SoundSynth::Make(name).samples, Find(name)->samples);
  }
}

TEST(SoundSynthTest, ChainNotesRiseThroughTheScale) {
  EXPECT_NEAR(SoundSynth::NoteFrequency(1), 523.25, 0.01);  // C5
  // Notes count from 1 to kNoteCount; the numbers just outside answer 0 instead of a frequency.
  EXPECT_EQ(SoundSynth::NoteFrequency(0), 0);
  EXPECT_EQ(SoundSynth::NoteFrequency(SoundSynth::kNoteCount + 1), 0);
  const double top = SoundSynth::NoteFrequency(SoundSynth::kNoteCount);
  EXPECT_GT(top / SoundSynth::NoteFrequency(1), 3.0);  // about two octaves
  EXPECT_LT(top / SoundSynth::NoteFrequency(1), 4.0);
  for (int i = 1; i <= SoundSynth::kNoteCount; ++i) {
    SCOPED_TRACE("p" + std::to_string(i));
    const double want = SoundSynth::NoteFrequency(i);
    if (i > 1) {
      // A scale step: one or two semitones above the previous note.
      const double step = want / SoundSynth::NoteFrequency(i - 1);
      // A semitone is a ratio of about 1.059 and two are about 1.122, so the bounds let both
      // through and keep out a repeated note as well as a step of three, about 1.189.
      EXPECT_GT(step, 1.05);
      EXPECT_LT(step, 1.13);
    }
    // The window leaves out the first 0.08 s, where the note sets in, and ends at 0.30 s, the
    // shortest length allowed for a note.
    const double heard = MeasuredPitch(*Find("music/p" + std::to_string(i)), 0.08, 0.30);
    // One percent is about a sixth of a semitone, so a neighbouring note cannot pass for the
    // wanted one.
    EXPECT_NEAR(heard, want, want * 0.01);
  }
}

TEST(SoundSynthTest, MenuMusicIsQuietAndLoopsWithoutASeam) {
  const platform::SoundClipData& menu = *Find("music/menu");
  const auto& s = menu.samples;
  int peak = 0, steepest = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    if (i > 0) steepest = std::max(steepest, std::abs(s[i] - s[i - 1]));
  }
  // -12 dB is a factor of about 0.251, which puts the limit at 8231. The lower bound, -15 dB, is
  // 5826.
  EXPECT_LE(peak, static_cast<int>(32767 * std::pow(10.0, -12.0 / 20.0)) + 1) << "-12 dBFS at most";
  EXPECT_GE(peak, static_cast<int>(32767 * std::pow(10.0, -15.0 / 20.0)));
  // Across the loop point the wave moves no more than between any two
  // neighbouring samples inside it.
  EXPECT_LE(std::abs(s.front() - s.back()), steepest);
  // The loop keeps sounding: no stretch of a quarter second is silent.
  const size_t quarter = static_cast<size_t>(menu.sampleRate / 4);
  // Steps through whole quarters only, 11025 samples each at 44100 Hz; a shorter rest at the end
  // is not looked at.
  for (size_t at = 0; at + quarter <= s.size(); at += quarter) {
    int loudest = 0;
    for (size_t i = at; i < at + quarter; ++i) loudest = std::max(loudest, std::abs(static_cast<int>(s[i])));
    EXPECT_GT(loudest, 1000) << "at " << static_cast<double>(at) / menu.sampleRate << " s";
  }
}

TEST(SoundSynthTest, RegisterAddsEveryClipToTheResourcesAndThePlatform) {
  FakePlatform fake;
  auto& res = engine::Resources::Get();
  res.Clear();
  res.SetPlatform(&fake);
  // Called with the fake already set as the platform, so that the clips are handed on to it as
  // well as kept by the resources.
  RegisterSynthesisedClips();
  std::vector<std::string> held, handed;
  for (const auto* c : res.ClipsIn("music/")) held.push_back(c->name);
  for (const auto& [name, len] : fake.clipLengths) handed.push_back(name);
  auto want = SoundSynth::ClipNames();
  // ClipNames has an order of its own, while the fake's map hands its names back sorted. Sorting
  // makes the lists comparable.
  std::sort(want.begin(), want.end());
  EXPECT_EQ(held, want);
  EXPECT_EQ(handed, want);
  EXPECT_EQ(res.Clip("music/p3")->samples, Find("music/p3")->samples);
  // The fake is a local of this test, so the resources have to let go of it before it is
  // destroyed.
  res.SetPlatform(nullptr);
  res.Clear();
}

}  // namespace
