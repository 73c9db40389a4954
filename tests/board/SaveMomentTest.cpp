// What a save writes: the board, the score, the coins and the stocks of one
// frame in one file, so a kill at any moment rolls the game back whole; and
// a score beyond 32 bits comes back exactly.
#include <climits>
#include <nlohmann/json.hpp>

#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "engine/PreferenceStore.h"
#include "tests/board/BoardFixture.h"
#include "tests/engine/EngineTestUtil.h"

namespace boardtest {
namespace {

using engine::Prefs;

class SaveMoment : public BoardTest {
 protected:
  // The store on a real file, as the game has it.
  void OpenFileStore() {
    Prefs().Open(&disk, disk.Dir() / "prefs.json");
    Storage::Init(Storage::BuiltInSalt());
    Prefs().SetInt(PrefKeys::IsGuide1, 0);
  }
  // The file as the next start reads it.
  struct Stored {
    std::map<std::string, engine::PreferenceStore::Value> values;
    GameUser record;
  };
  Stored OnDisk() {
    Stored s;
    auto parsed = engine::PreferenceStore::Parse(enginetest::ReadAll(disk.Dir() / "prefs.json"));
    EXPECT_TRUE(parsed);
    if (!parsed) return s;
    s.values = *parsed;
    auto it = s.values.find(Storage::ValueKey(Storage::TypeInfos));
    if (it != s.values.end())
      if (auto r = GameUser::FromJson(std::get<std::string>(it->second))) s.record = *r;
    return s;
  }
  static int IntOf(const Stored& s, const char* key) {
    auto it = s.values.find(key);
    return it == s.values.end() ? 0 : std::get<int>(it->second);
  }
  void TearDown() override {
    Prefs().Reset();
    BoardTest::TearDown();
  }
  enginetest::FakePlatform disk;
};

TEST_F(SaveMoment, TheSaveAfterAMergeHoldsThatMergesBoardScoreAndCoins) {
  OpenFileStore();
  Prefs().SetInt(PrefKeys::Coins, 10);
  Prefs().SetInt(PrefKeys::LightTip, 2);
  FillEvery([](int x, int y) { return 10 + x * 7 + y; });  // no two alike
  for (int y = 0; y < 6; ++y) Put(9, 0, y);
  Prefs().Save();
  const std::vector<int> before = game->Levels();

  Drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});  // the merge saves the store
  ASSERT_NE(game->Levels(), before);
  Prefs().SetInt(PrefKeys::LightTip, 1);  // a stock spent in the same frame
  Prefs().Save();

  const Stored s = OnDisk();
  EXPECT_EQ(s.record.lastGames, game->Levels()) << "the board of the merge, not the one before it";
  EXPECT_EQ(s.record.lastRecord, panel->targetScore);
  EXPECT_GT(panel->targetScore, 0);
  EXPECT_EQ(IntOf(s, PrefKeys::CurrentScore), panel->targetScore) << "the target, not the label counting up";
  EXPECT_EQ(IntOf(s, PrefKeys::Coins), 11);
  EXPECT_EQ(IntOf(s, PrefKeys::LightTip), 1);

  // While the label counts up nothing is written that the board does not
  // match: the stored score stays the target.
  Frames(3);
  Prefs().Save();
  EXPECT_EQ(IntOf(OnDisk(), PrefKeys::CurrentScore), panel->targetScore);
}

TEST_F(SaveMoment, AScoreBeyond32BitsIsSavedSaturatedAndComesBackWhole) {
  OpenFileStore();
  const int64_t score = 366503875925;  // cut to 32 bits it would read 1,431,655,765
  panel->targetScore = panel->nowScore = 0;
  panel->AddScore(2 * score);
  Frames(120);  // the label counts up to it
  ASSERT_EQ(panel->nowScore, score);
  Prefs().Save();
  const Stored s = OnDisk();
  EXPECT_EQ(IntOf(s, PrefKeys::CurrentScore), INT_MAX) << "the 32-bit key stops at its limit";
  EXPECT_EQ(s.record.lastRecord, score);

  // The next start: the record and the key as stored.
  GameUser::SetInstance(s.record);
  Prefs().SetInt(PrefKeys::CurrentScore, IntOf(s, PrefKeys::CurrentScore));
  panel->UpdateLevel();
  EXPECT_EQ(panel->targetScore, score);
  EXPECT_EQ(panel->nowScore, score);
}

}  // namespace
}  // namespace boardtest
