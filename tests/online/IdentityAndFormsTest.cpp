// The leaderboard's forms of names and numbers, the guest id and the
// global rank estimate, as tables of the design's examples.
#include <gtest/gtest.h>

#include <string>

#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "online/LeaderboardForms.h"
#include "online/PlayerIdentity.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

namespace forms = leaderboardforms;

// A name of up to six characters is shown whole; a longer one keeps its first six and gets a mark
// after them, so "Sevenss" becomes "Sevens" and the mark. An empty name shows as three dashes.
TEST(LeaderboardForms, NamesAreCutAfterSixCharacters) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"", "---"},
      {"Ann", "Ann"},
      {"Sixsix", "Sixsix"},
      {"Sevenss", "Sevens\xE2\x80\xA6"},
      {"Guest_1234", "Guest_\xE2\x80\xA6"},
      // Characters, not bytes: six two-byte letters stay whole, a seventh is cut.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x", "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xE2\x80\xA6"},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::ShortenedName(c.name), c.shown) << c.name;
}

// Halves round up: 1500 is 1.5K and gives 2K, 2500000 gives 3M. The suffix is chosen before
// rounding, so 999999 is 1000K and not 1M. The two forms part at 10^12, where scores stay in B and
// blocks go on to T.
TEST(LeaderboardForms, ScoresAndBlocksRoundToAWholeNumberWithASuffix) {
  const struct {
    int64_t value;
    const char *score, *block;
  } cases[] = {
      {0, "0", "0"},
      {999, "999", "999"},
      {1000, "1K", "1K"},
      {1234, "1K", "1K"},
      {1500, "2K", "2K"},
      {1600, "2K", "2K"},
      {999999, "1000K", "1000K"},
      {1000000, "1M", "1M"},
      {2500000, "3M", "3M"},
      {1000000000, "1B", "1B"},
      {1000000000000, "1000B", "1T"},
      {3400000000000, "3400B", "3T"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(forms::ScoreForm(c.value), c.score) << c.value;
    EXPECT_EQ(forms::BlockForm(c.value), c.block) << c.value;
  }
  std::string table;
  // Joining the forms fixes the contents of the list as well as its order. The steps look uneven
  // through rounding only: 32768 reads 33K.
  for (int64_t b : forms::kRandomBlocks) table += forms::BlockForm(b) + " ";
  EXPECT_EQ(table, "512 1K 2K 4K 8K 16K 33K 66K 131K 262K 524K 1M 2M 4M 8M 17M ");
}

// The examples fit (max + 1 - score) / (max + 1) * players, rounded and then held between 1 and
// the number of players. For 999954 that is 47 / 1000001 * 32437 = 1.52, so rank 2; one point more
// gives 1.49, so rank 1. A score above the maximum stays at 1 and one below zero at the last rank.
TEST(GlobalRank, TheDesignsTableOfExamples) {
  const struct {
    int64_t score;
    int rank;
  } cases[] = {{0, 32437},      {100, 32434},    {10000, 32113}, {500000, 16219},   {999000, 32},
               {999954, 2},     {999955, 1},     {1000000, 1},   {5000000, 1},      {-50, 32437}};
  for (const auto& c : cases)
    EXPECT_EQ(identity::CalculateGlobalRank(c.score, 1000000, 32437), c.rank) << c.score;
  // Exactly between two whole numbers the rank goes to the even one:
  // 5 / 8 * 20 = 12.5 -> 12, and 3 / 8 * 20 = 7.5 -> 8.
  EXPECT_EQ(identity::CalculateGlobalRank(3, 7, 20), 12);
  EXPECT_EQ(identity::CalculateGlobalRank(5, 7, 20), 8);
}

class IdentityTest : public ::testing::Test {
 protected:
  // The preferences are shared by the whole process, so they are emptied before this test's own
  // folder is opened.
  IdentityTest() {
    engine::Prefs().Reset();
    engine::Prefs().Open(&platform, platform.Dir() / "prefs.json");
  }
  // This body runs before the members are destroyed, so the preferences let go of the platform
  // while it still exists.
  ~IdentityTest() override { engine::Prefs().Reset(); }
  enginetest::FakePlatform platform;
};

TEST_F(IdentityTest, TheGuestIdIsMadeOnceAndTheNicknameReplacesIt) {
  enginetest::LogCapture log;
  EXPECT_TRUE(identity::EnsureGuestId());
  const std::string id = engine::Prefs().GetString(PrefKeys::UserID, "");
  // 6 characters of "Guest_" and 36 of the id, which has groups of 8, 4, 4, 4 and 12 lowercase hex
  // digits with dashes between them.
  ASSERT_EQ(id.size(), 42u);
  EXPECT_EQ(id.substr(0, 6), "Guest_");
  for (size_t i = 6; i < id.size(); ++i) {
    const size_t at = i - 6;
    if (at == 8 || at == 13 || at == 18 || at == 23)
      EXPECT_EQ(id[i], '-') << id;
    else
      EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::isupper(static_cast<unsigned char>(id[i])))
          << id;
  }
  EXPECT_EQ(log.lines.back().second, "Assigned New Guest ID: " + id);
  // The result tells whether an id was made by this call; with one stored it is false and nothing
  // changes.
  EXPECT_FALSE(identity::EnsureGuestId());
  EXPECT_EQ(engine::Prefs().GetString(PrefKeys::UserID, ""), id) << "never changes";
  EXPECT_EQ(identity::CurrentUsername(), id);
  engine::Prefs().SetString(PrefKeys::Nickname, "");
  EXPECT_EQ(identity::CurrentUsername(), id) << "an empty nickname is none";
  engine::Prefs().SetString(PrefKeys::Nickname, "Hex");
  EXPECT_EQ(identity::CurrentUsername(), "Hex");
}

// EnsureGuestId is not called here. CurrentUsername then makes up a name for the one call without
// storing it, so a caller that needs a lasting name has to have the id ensured first.
TEST_F(IdentityTest, WithoutAnyIdEveryCallGivesAFreshOne) {
  const std::string a = identity::CurrentUsername(), b = identity::CurrentUsername();
  EXPECT_EQ(a.substr(0, 6), "Guest_");
  EXPECT_NE(a, b);
  EXPECT_FALSE(engine::Prefs().HasKey(PrefKeys::UserID)) << "not stored";
}

}  // namespace
