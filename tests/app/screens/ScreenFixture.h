// The whole game scene, built as the program builds it, on a test platform
// with the game's real assets, its data in a temporary folder, a wall clock
// set to a chosen moment and native channels that record what they are sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ads/Base.h"
#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "engine/Runtime.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "platform/sdl/Culture.h"
#include "tests/engine/EngineTestUtil.h"

namespace screentest {

// The test machine: real assets, screenshots recorded (and written as a
// small file, so a later one can find it there), addresses recorded. It
// opens what the desktop and the browser open (http, https and mailto
// addresses), and "market://" store links only as a phone with the store
// (`storeLinks`).
class ScreenPlatform : public enginetest::FakePlatform {
 public:
  std::vector<std::string> screenshots;
  bool failScreenshots = false;
  std::vector<std::string> opened;   // the addresses it opened
  std::vector<std::string> refused;  // the addresses it could not open
  bool storeLinks = false;
  bool opensUrls = true;  // false: nothing opens here at all
  std::string AssetDir() const override { return std::string(CINDRAL_SOURCE_DIR) + "/assets"; }
  bool SaveScreenshot(const std::string& path, std::string* error) override;
  bool OpenUrl(const std::string& url) override {
    bool opens = false;
    for (const char* scheme : {"http://", "https://", "mailto:"}) opens = opens || url.rfind(scheme, 0) == 0;
    if (storeLinks && url.rfind("market://", 0) == 0) opens = true;
    opens = opens && opensUrls;
    (opens ? opened : refused).push_back(url);
    return opens;
  }
  bool OpensStoreLinks() const override { return storeLinks; }
  // Numbers, months, dates and language names as each language writes them, as
  // on the desktop.
  std::string FormatInteger(const std::string& locale, int64_t value) const override {
    return platform::culture::FormatInteger(locale, value);
  }
  std::string MonthAbbreviation(const std::string& locale, int month) const override {
    return platform::culture::MonthAbbreviation(locale, month);
  }
  std::string ShortDate(const std::string& locale, int year, int month, int day) const override {
    return platform::culture::ShortDate(locale, year, month, day);
  }
  std::string NativeLanguageName(const std::string& locale) const override {
    return platform::culture::NativeLanguageName(locale);
  }
  // Whether the machine says it is online (the connectivity checks ask).
  bool online = true;
  bool NetworkReachable() const override { return online; }
  // With a share sheet, the texts it was given (subject, text).
  bool shareSheet = false;
  std::vector<std::pair<std::string, std::string>> shared;
  bool ShareText(const std::string& subject, const std::string& text) override {
    if (!shareSheet) return false;
    shared.emplace_back(subject, text);
    return true;
  }
  // A machine with a screen reader (the browser's page): what it was last
  // told to mirror and every line it was to announce.
  bool reader = false;
  std::vector<platform::AccessibleControl> mirrored;
  std::vector<std::string> announced;
  bool FollowsAccessibility() const override { return reader; }
  void SetAccessibleControls(const std::vector<platform::AccessibleControl>& c, const std::string&) override {
    mirrored = c;
  }
  void Announce(const std::string& text) override { announced.push_back(text); }
  // The machine's wish for less motion (the page's prefers-reduced-motion).
  bool lessMotion = false;
  bool PrefersReducedMotion() const override { return lessMotion; }
};

// The ads channel, recording each command and answering the interstitial
// query with `ngsCached`.
class RecordingAds : public KelmarAdsInstance {
 public:
  std::vector<std::pair<int, std::string>> sent;
  std::string ngsCached;
  std::string invokeAds(int type, const std::string& msg) override;
};

class RecordingNative : public KelmarNativeInstance {
 public:
  std::vector<std::pair<int, std::string>> sent;
  std::string invokeNative(int type, const std::string& msg) override;
};

// Rewarded videos the test plays to their end or fails by hand, through
// the callbacks a show left (`complete`, `fail`).
class FakeVideos : public RewardedVideoService {
 public:
  bool ready = true;
  int shows = 0;
  std::function<void()> complete, fail;
  bool IsReady() const override { return ready; }
  void Show(std::function<void()> onComplete, std::function<void()> onFail) override {
    ++shows;
    complete = std::move(onComplete);
    fail = std::move(onFail);
  }
};

// A rectangle in world units, x to the right and y upward.
struct Box {
  float left, bottom, right, top;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

class ScreenTest : public ::testing::Test {
 protected:
  void TearDown() override;

  // Builds the scene on `localDate` (noon unless said). `setup` runs right
  // after the store opens and before anything reads it (as a script's setup
  // lines do). Then runs the frames of the loading screen, until the home
  // menu has come in and started.
  void Start(std::function<void()> setup = nullptr, engine::CivilTime localDate = {2026, 3, 10, 12, 0, 0});
  // The same, stopping after the first frame, on the loading screen.
  void StartOnLoading(std::function<void()> setup = nullptr, engine::CivilTime localDate = {2026, 3, 10, 12, 0, 0});
  // Start, then the play button and the frames until the game screen has
  // come in.
  void StartGame(std::function<void()> setup = nullptr);

  void Frames(int n);
  // Runs frames until `done` holds (at most `limit`); false if it never did.
  bool FramesUntil(const std::function<bool()>& done, int limit = 600);
  // Presses the shown button named `name`; false when there is none.
  bool Tap(const std::string& name);
  void BackKey();
  // A key of the keyboard by its name ("tab", "enter", "left"), pressed and
  // let go, then a frame.
  void PressKey(const std::string& name, bool shift = false, bool ctrl = false);
  // The shown panels, in the scene's order.
  std::vector<std::string> Visible() const;
  bool Shown(const std::string& name) const;
  // The object at `path`: a name found anywhere, or "Parent/Child" with the
  // child right under a parent found anywhere; null when there is none.
  engine::SceneObject* Find(const std::string& path) const;
  // Whether the object at `path` is there and active with its parents.
  bool ObjShown(const std::string& path) const;
  // Whether the button at `path` takes a press now: there, active, enabled
  // and interactable.
  bool Usable(const std::string& path) const;
  // The world rectangle of the object at `path` (which must be there), or of
  // that object.
  Box WorldBox(const std::string& path) const;
  static Box WorldBox(const engine::SceneObject* o);
  // The component T on that object; null when either is missing.
  template <class T>
  T* Comp(const std::string& path) const {
    engine::SceneObject* o = Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // The text of the label at `path`; "(none)" when there is no label.
  std::string TextOf(const std::string& path) const;
  // Gate requests made since the start (each request uses up one count).
  int GateRequests() const;
  // Commands of `type` sent on the ads channel.
  std::vector<std::string> AdsSent(int type) const;

  // A player who answered the consent form on an earlier start, in a build
  // with ads off (false: the settings and the data folder as they are).
  bool quietPlayer = true;
  ScreenPlatform platform;
  std::unique_ptr<engine::Runtime> runtime;
  RecordingAds* ads = nullptr;
  RecordingNative* native = nullptr;
  int gateStart = 0;
};

// `*component`, or a test failure (thrown) naming `what` when it is null.
template <class T>
T& Must(T* component, const char* what) {
  if (!component) throw std::runtime_error(std::string(what) + " is not in the scene");
  return *component;
}

// A player who has done the tutorial and was dealt a first board; no game
// is kept.
void PastTutorial();
// The player record of a kept game on a full board (levels column by
// column) with `score` and `playTime`, and its highest block stored.
void KeepGame(const std::vector<int>& levels, int score, float playTime);
// A player without a history of games: its file and the store's copies of
// the last game and of the game's counters gone (the cases of a test share
// the data folder). For a setup, after the store opened.
void ForgetHistory();
// A board of 35 levels with no equal neighbours anywhere.
std::vector<int> StuckBoard();
// A board with plenty of moves.
std::vector<int> OpenBoard();

}  // namespace screentest
