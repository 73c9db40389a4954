// Coins, power-up stocks, and the small components that follow those counts
// on screen.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/store/PrefKeys.h"
#include "economy/Balance.h"
#include "economy/EnableDisable.h"
#include "economy/EnablerButton.h"
#include "economy/EnablerImages.h"
#include "economy/RewardInventory.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"

using engine::Prefs;

namespace {

// Exercises the coin and stock code on a bare scene, ticked by hand, with no app around it. The
// preference store and the waiting coin grants are shared by the whole process, so the fixture
// clears both around each test. Components read or change the store as frames pass, and the tests
// compare the store, the scene objects and, where flushing matters, the file. OpenStoreOnDisk has
// to run before OnDisk, which reads through the platform it creates.
constexpr double kDt = 1.0 / 60;

class EconomyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs().Reset();
    engine::Log::ClearRecent();
  }
  void TearDown() override {
    Prefs().Reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Backs the store with a file in a fresh folder, so flushes can be seen.
  void OpenStoreOnDisk() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cindral-economy-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so the string must be writable and is
    // copied to dir_ only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    platform::PlatformOptions options;
    options.dataDir = dir_;
    std::string error;
    platform_ = platform::CreateHeadlessPlatform(options, &error);
    ASSERT_TRUE(platform_) << error;
    Prefs().Open(platform_.get(), File());
  }
  std::string File() const { return dir_ + "/prefs.json"; }
  // The int under `key` in the file as last flushed; nullopt when the file or
  // the key is missing.
  std::optional<int> OnDisk(const std::string& key) const {
    auto text = platform_->ReadFile(File());
    if (!text) return std::nullopt;
    auto values = engine::PreferenceStore::Parse(*text);
    if (!values) return std::nullopt;
    auto it = values->find(key);
    if (it == values->end()) return std::nullopt;
    // Throws if the value under the key is of another type, which fails the test.
    return std::get<int>(it->second);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kDt, {});
  }
  // The scene object owns the component, so the returned pointer is good only until that object is
  // destroyed.
  RewardInventory* MakeInventory(const std::string& name = "Inventory") {
    return scene.CreateObject(name)->AddComponent<RewardInventory>();
  }

  std::string dir_;
  std::unique_ptr<platform::Platform> platform_;  // outlives the scene
  engine::Scene scene{nullptr};
};

// ---------------------------------------------------------------- stocks ---

struct Stock {
  const char* key;
  int (RewardInventory::*get)() const;
  void (RewardInventory::*set)(int);
};
// Getter and setter share a name, and the member pointer types in Stock choose the right overload
// for each column.
const Stock kStocks[] = {
    {"LightTip", &RewardInventory::tipLightCount, &RewardInventory::tipLightCount},
    {"RemoveTip", &RewardInventory::tipRemoveCount, &RewardInventory::tipRemoveCount},
    {"UndoTip", &RewardInventory::tipUndoCount, &RewardInventory::tipUndoCount},
};

TEST_F(EconomyTest, EachStockComesBackAfterARestartOnItsOwn) {
  OpenStoreOnDisk();
  auto* inv = MakeInventory();
  // A new player has none of any.
  for (const auto& s : kStocks) EXPECT_EQ((inv->*s.get)(), 0) << s.key;
  int count = 1;
  // The stocks get 1, 2 and 3, so two stocks that shared or swapped their keys would show up after
  // the restart.
  for (const auto& s : kStocks) (inv->*s.set)(count++);
  ASSERT_TRUE(Prefs().Save());

  // The next start: the store opened from its file, a new inventory.
  inv->Object()->Destroy();
  // The frame lets the destruction take effect, so the old inventory is gone before the store is
  // opened again.
  Frames(1);
  Prefs().Open(platform_.get(), File());
  auto* next = MakeInventory("Inventory after the restart");
  count = 1;
  for (const auto& s : kStocks) EXPECT_EQ((next->*s.get)(), count++) << s.key;
}

TEST_F(EconomyTest, SetStockIsReadableAtOnceButWrittenOnlyByTheNextFlush) {
  OpenStoreOnDisk();
  auto* inv = MakeInventory();
  for (const auto& s : kStocks) {
    (inv->*s.set)(3);
    EXPECT_EQ((inv->*s.get)(), 3) << s.key;
  }
  // Frames go by: the inventory does not flush on its own.
  Frames(3);
  // The folder is new, so the file's absence proves that no flush has happened since the store was
  // opened.
  EXPECT_FALSE(std::filesystem::exists(File()));

  ASSERT_TRUE(Prefs().Save());
  for (const auto& s : kStocks) EXPECT_EQ(OnDisk(s.key), 3) << s.key;
}

TEST_F(EconomyTest, LastInventoryCreatedIsTheInstance) {
  auto* first = MakeInventory("First");
  EXPECT_EQ(RewardInventory::instance, first);
  auto* second = MakeInventory("Second");
  EXPECT_EQ(RewardInventory::instance, second);

  // Losing the older one leaves the newer one in place.
  first->Object()->Destroy();
  // The first inventory's cleanup must not clear an instance pointer that already belongs to the
  // second.
  Frames(1);
  EXPECT_EQ(RewardInventory::instance, second);

  second->Object()->Destroy();
  Frames(1);
  EXPECT_EQ(RewardInventory::instance, nullptr);
}

// -------------------------------------------------------- EnablerImages ---

TEST_F(EconomyTest, RefillButtonNeedsAllRescuesUsedAndAThousandCoins) {
  auto* obj = scene.CreateObject("Revive");
  auto* button = scene.CreateObject("Refill")->AddComponent<engine::PushButton>();
  auto* enabler = obj->AddComponent<EnablerImages>();
  enabler->UpdateCountButton = button;

  struct Step {
    int rescueCount;
    int coins;
    bool interactable;
  };
  // One frame each, in order: every change shows on the frame after it.
  const Step steps[] = {
      {5, 999, false},  {5, 1000, true}, {0, 1000, false},  // refilled
      {4, 5000, false}, {5, 5000, true}, {5, 0, false},
  };
  // The steps sit on both sides of each limit: 999 against 1000 coins, and 4 against 5 rescues
  // used. Either condition failing is enough to turn the button off.
  for (const auto& s : steps) {
    Prefs().SetInt(PrefKeys::RescueCount, s.rescueCount);
    Prefs().SetInt(PrefKeys::Coins, s.coins);
    Frames(1);
    EXPECT_EQ(button->Interactable(), s.interactable) << "rescues used " << s.rescueCount << ", coins " << s.coins;
  }

  // A fresh store counts as no rescue used and no coins.
  Prefs().Reset();
  // The last step left the button off, so it is switched on first; otherwise the check would pass
  // even if the frame did nothing.
  button->SetInteractable(true);
  Frames(1);
  EXPECT_FALSE(button->Interactable());
}

TEST_F(EconomyTest, ImagesAreToggledEachTimeTheScreenShows) {
  auto* screen = scene.CreateObject("Screen");
  // Hidden before the component is added, so that the first show is the one made in the loop.
  screen->SetActive(false);
  auto* on1 = scene.CreateObject("On1");
  auto* on2 = scene.CreateObject("On2");
  auto* off = scene.CreateObject("Off");
  auto* both = scene.CreateObject("Both");
  on1->SetActive(false);
  on2->SetActive(false);
  auto* enabler = screen->AddComponent<EnablerImages>();
  // The null entry must be skipped without ending the pass, which on2 behind it proves.
  enabler->imagesToActive = {on1, nullptr, on2, both};
  enabler->imagesToDeactive = {off, both};  // no refill button on this screen

  for (int shown = 0; shown < 2; ++shown) {
    screen->SetActive(true);
    // Checked before any frame runs: the lists are applied during SetActive itself.
    EXPECT_TRUE(on1->ActiveSelf()) << "show " << shown;
    EXPECT_TRUE(on2->ActiveSelf()) << "show " << shown;
    EXPECT_FALSE(off->ActiveSelf()) << "show " << shown;
    EXPECT_FALSE(both->ActiveSelf()) << "the deactivate list comes last";
    Frames(1);
    // Undone while hidden, redone by the next show.
    screen->SetActive(false);
    on1->SetActive(false);
    off->SetActive(true);
  }
}

// -------------------------------------------------------- EnablerButton ---

TEST_F(EconomyTest, OverlayFollowsTheButtonOnTheSameFrame) {
  struct Wiring {
    const char* name;
    bool buttonOnOwnObject;
  };
  // In the second wiring the button field is left unset, and the component has to find the button
  // on its own object.
  for (const Wiring w : {Wiring{"watched button set", false}, Wiring{"button on the same object", true}}) {
    auto* holder = scene.CreateObject(std::string("Holder ") + w.name);
    auto* overlay = scene.CreateObject(std::string("Lock ") + w.name);
    auto* button = (w.buttonOnOwnObject ? holder : scene.CreateObject(std::string("Button ") + w.name))
                       ->AddComponent<engine::PushButton>();
    auto* enabler = holder->AddComponent<EnablerButton>();
    enabler->ImageObject = overlay;
    if (!w.buttonOnOwnObject) enabler->button = button;

    Frames(1);
    EXPECT_FALSE(overlay->ActiveSelf()) << w.name;
    button->SetInteractable(false);
    Frames(1);
    EXPECT_TRUE(overlay->ActiveSelf()) << w.name;
    button->SetInteractable(true);
    Frames(1);
    EXPECT_FALSE(overlay->ActiveSelf()) << w.name;
  }
}

// -------------------------------------------------------- EnableDisable ---

TEST_F(EconomyTest, PlayerLevelPicksWhichObjectIsActivated) {
  struct Case {
    std::optional<int> level;  // nullopt: key absent
    int activated;             // index into objectToEnable
  };
  // Levels up to 1, and a missing level, choose index 1; from 2 upwards the choice is index 0.
  const Case cases[] = {{std::nullopt, 1}, {0, 1}, {1, 1}, {2, 0}, {9, 0}};
  for (const auto& c : cases) {
    const std::string label = c.level ? "level " + std::to_string(*c.level) : "no level";
    Prefs().Reset();
    // The log is shared between the cases, so a line from an earlier case would be counted again
    // without this.
    engine::Log::ClearRecent();
    if (c.level) Prefs().SetInt(PrefKeys::PlayerLevel, *c.level);
    auto* picker = scene.CreateObject("Picker " + label)->AddComponent<EnableDisable>();
    // The reference to the pointer lets the loop fill the component's own slots rather than a
    // copy.
    for (auto*& obj : picker->objectToEnable) {
      obj = scene.CreateObject("Choice");
      obj->SetActive(false);
    }
    // Something shown beforehand stays shown: the operation only activates.
    auto* other = picker->objectToEnable[1 - c.activated];
    other->SetActive(true);

    picker->EnableDisableObject();
    EXPECT_TRUE(picker->objectToEnable[c.activated]->ActiveSelf()) << label;
    EXPECT_TRUE(other->ActiveSelf()) << label;

    bool logged = false;
    for (const auto& [lvl, line] : engine::Log::Recent())
      if (line == "Inside EnableDisableObject") logged = lvl == engine::LogLevel::Info;
    // The Info line belongs to the branch that activates index 0 and must be absent for the other.
    EXPECT_EQ(logged, c.activated == 0) << label;
  }
}

// What comes in and what goes out of the balance adds up on its own, each
// by what the balance really moved (nothing past the key's limit).
TEST_F(EconomyTest, TheBalanceCountsTheDiamondsEarnedAndSpent) {
  struct Step {
    int64_t add;
    int balance, earned, spent;
  } steps[] = {
      {500, 500, 500, 0},
      {-200, 300, 500, 200},
      {0, 300, 500, 200},
      {-300, 0, 500, 500},
      {int64_t{1} << 40, 2147483647, 2147483647, 500},
      {-7, 2147483640, 2147483647, 507},
  };
  for (const Step& s : steps) {
    Balance::AddCoins(s.add);
    EXPECT_EQ(Balance::Coins(), s.balance) << s.add;
    EXPECT_EQ(Prefs().GetInt(PrefKeys::GemsEarned, 0), s.earned) << s.add;
    EXPECT_EQ(Prefs().GetInt(PrefKeys::GemsSpent, 0), s.spent) << s.add;
  }
}

}  // namespace
