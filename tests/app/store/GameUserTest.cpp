/*
 * These tests pin how the player record turns into JSON and back, and how it moves between the
 * shared instance and stored preferences. Parsing is checked on bare strings first, then through
 * Storage, where a record must pass a stored check before it is parsed. The preferences, the
 * Storage salt, the current record, the running-game callback and the recent log lines are all
 * process-wide, so tests clear what they depend on. A bad field costs only that field, while a
 * record that fails its check or does not parse leaves a new player's defaults.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/store/GameUser.h"
#include "app/store/Storage.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Prefs;

namespace {

class GameUserTest : public ::testing::Test {
 protected:
  // The preferences are emptied before Storage is initialised, so each test begins with no stored
  // record. The instance and the callback are statics that would otherwise carry over from the
  // previous test.
  void SetUp() override {
    Prefs().Reset();
    Storage::ResetSalt();
    Storage::Init(Storage::BuiltInSalt());
    GameUser::SetInstance(GameUser{});
    GameUser::runningGame = nullptr;
  }
  void TearDown() override {
    // The callback may hold references to a test's locals, which are gone by now, so it is dropped
    // first.
    GameUser::runningGame = nullptr;
    GameUser::SetInstance(GameUser{});
    Prefs().Reset();
  }
};

TEST_F(GameUserTest, NewRecordJsonHasFieldsInDeclarationOrder) {
  // The whole text is compared, so adding, renaming or reordering a field fails here. It also
  // fixes the defaults that other tests rely on, such as -1 for no best record.
  EXPECT_EQ(GameUser{}.ToJson(),
            "{\"guideStep\":0,\"alreadyRate\":false,\"bestRecord\":-1,\"nowTheme\":0,\"forceTheme\":false,"
            "\"forceChristmas\":false,\"version\":2,\"lastGames\":[],\"lastTime\":0.0,\"lastRecord\":0,"
            "\"dateStr\":\"\",\"lastTipTimes\":0,\"lastTipTimeCount\":0,\"isNewGame\":true,\"lastReplay\":\"\","
            "\"replays\":[],\"bestReplay\":\"\"}");
}

TEST_F(GameUserTest, RoundTripKeepsEveryField) {
  GameUser u;
  u.guideStep = 4;
  u.alreadyRate = true;
  // Too large for 32 bits, so a narrowing anywhere on the way would show.
  u.bestRecord = 5000000000LL;
  u.nowTheme = 3;
  u.forceTheme = true;
  u.forceChristmas = true;
  u.lastGames = {3, 0, -1, 2};
  u.lastTime = 312.5f;
  u.lastRecord = 1200;
  // A quote, a backslash and a non-ASCII letter must survive escaping; the line break in
  // lastReplay below tests the same.
  u.dateStr = "d\"q\\ü";
  u.lastTipTimes = 7;
  u.lastTipTimeCount = 9;
  u.isNewGame = false;
  u.lastReplay = "cindral-replay 2 player=- game=0 seed=9 level=1 milestones=0 deal=refill\nc0001@5";
  u.replays = {"00000000000000a1.replay", "00000000000000b2.replay"};
  u.bestReplay = "00000000000000b2.replay";
  auto back = GameUser::FromJson(u.ToJson());
  ASSERT_TRUE(back);
  // Comparing texts covers whatever ToJson writes; a field missing from ToJson would go unnoticed
  // here.
  EXPECT_EQ(back->ToJson(), u.ToJson());
}

TEST_F(GameUserTest, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
  auto u = GameUser::FromJson("{\"guideStep\":5,\"somethingNew\":[1,2],\"bestRecord\":77}");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->guideStep, 5);
  EXPECT_EQ(u->bestRecord, 77);
  EXPECT_TRUE(u->isNewGame);
  EXPECT_EQ(u->version, 2);
  EXPECT_TRUE(u->lastGames.empty());
}

TEST_F(GameUserTest, WrongTypedFieldKeepsItsDefaultAndTheRest) {
  // One wrong element drops its whole array: lastGames ends empty rather than holding the 1, and
  // replays loses its valid name too.
  auto u = GameUser::FromJson(
      "{\"guideStep\":\"four\",\"lastGames\":[1,\"x\"],\"nowTheme\":2,\"lastReplay\":7,"
      "\"replays\":[\"a.replay\",3]}");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->guideStep, 0);
  EXPECT_TRUE(u->lastGames.empty());
  EXPECT_TRUE(u->lastReplay.empty());
  EXPECT_TRUE(u->replays.empty());
  EXPECT_EQ(u->nowTheme, 2);
}

TEST_F(GameUserTest, AFieldOutsideItsTypesRangeKeepsItsDefault) {
  struct Case {
    const char* json;
    std::function<bool(const GameUser&)> check;
  };
  // Integers are checked exactly, but a number with a fraction part arrives as a double.
  // 9223372036854775807.0 rounds up to 2^63, one past the limit, and is refused, while the same
  // digits without .0 are accepted. Whole doubles in range still count, as -2147483648.0 shows.
  // 1e30 would fit a float, so the bound on lastTime is tighter than that.
  const Case cases[] = {
      // Once read through a double, these wrapped round or hit an undefined
      // conversion.
      {R"({"bestRecord":9223372036854775808})", [](const GameUser& u) { return u.bestRecord == -1; }},
      {R"({"bestRecord":9223372036854775807.0})", [](const GameUser& u) { return u.bestRecord == -1; }},
      {R"({"bestRecord":18446744073709551615})", [](const GameUser& u) { return u.bestRecord == -1; }},
      {R"({"bestRecord":-1e19})", [](const GameUser& u) { return u.bestRecord == -1; }},
      {R"({"bestRecord":1e300})", [](const GameUser& u) { return u.bestRecord == -1; }},
      {R"({"guideStep":2147483648})", [](const GameUser& u) { return u.guideStep == 0; }},
      {R"({"guideStep":-2147483649.0})", [](const GameUser& u) { return u.guideStep == 0; }},
      {R"({"lastTime":1e30})", [](const GameUser& u) { return u.lastTime == 0; }},
      {R"({"lastTime":-1e300})", [](const GameUser& u) { return u.lastTime == 0; }},
      {R"({"lastGames":[1,18446744073709551615]})", [](const GameUser& u) { return u.lastGames.empty(); }},
      {R"({"lastGames":[2147483648]})", [](const GameUser& u) { return u.lastGames.empty(); }},
      // The limits themselves are in range.
      {R"({"bestRecord":9223372036854775807})", [](const GameUser& u) { return u.bestRecord == INT64_MAX; }},
      {R"({"bestRecord":-9223372036854775808})", [](const GameUser& u) { return u.bestRecord == INT64_MIN; }},
      {R"({"guideStep":-2147483648.0})", [](const GameUser& u) { return u.guideStep == INT32_MIN; }},
      {R"({"lastGames":[-2147483648,2147483647]})",
       [](const GameUser& u) {
         return u.lastGames == std::vector<int>{INT32_MIN, INT32_MAX};
       }},
  };
  for (const Case& c : cases) {
    engine::Log::ClearRecent();
    // Position 1 is just after the opening brace, so {"bestRecord":1e300} becomes
    // {"nowTheme":2,"bestRecord":1e300}, with a good field ahead of the bad one.
    auto u = GameUser::FromJson(std::string(c.json).insert(1, "\"nowTheme\":2,"));
    ASSERT_TRUE(u) << c.json;
    EXPECT_TRUE(c.check(*u)) << c.json << " read as " << u->ToJson();
    EXPECT_EQ(u->nowTheme, 2) << "the other fields are read";
  }
  // A field out of range is reported.
  engine::Log::ClearRecent();
  GameUser::FromJson(R"({"lastTime":1e30})");
  int warnings = 0;
  for (auto& [level, line] : engine::Log::Recent()) warnings += level == engine::LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
}

TEST_F(GameUserTest, ARecordNestedDeeperThanAnyRecordIsRefusedUnbuilt) {
  // The brackets balance, so this is valid JSON and only its depth can cause the refusal. The good
  // guideStep in front shows that nothing is taken from a refused record.
  const std::string deep =
      "{\"guideStep\":4,\"a\":" + std::string(100000, '[') + std::string(100000, ']') + ",\"b\":1}";
  EXPECT_FALSE(GameUser::FromJson(deep));
  Storage::WriteConfig("useInfo", deep);
  EXPECT_FALSE(GameUser::ReadFromLocal());
  EXPECT_EQ(GameUser::Instance().guideStep, 0);
}

TEST_F(GameUserTest, OlderVersionIsUpgradedAndSavedOnce) {
  Storage::WriteConfig("useInfo", "{\"guideStep\":4,\"bestRecord\":900,\"version\":1,\"lastGames\":[1,2]}");
  ASSERT_TRUE(GameUser::ReadFromLocal());
  EXPECT_EQ(GameUser::Instance().version, 2);
  EXPECT_EQ(GameUser::Instance().bestRecord, 900);
  EXPECT_EQ(GameUser::Instance().lastGames, (std::vector<int>{1, 2}));
  // Read back from Storage rather than the instance, which proves that loading also wrote the
  // upgraded record.
  const std::string stored = Storage::ReadConfig("useInfo", "");
  EXPECT_NE(stored.find("\"version\":2"), std::string::npos);
  EXPECT_NE(stored.find("\"bestRecord\":900"), std::string::npos);
}

TEST_F(GameUserTest, MissingOrFailedRecordLeavesNewPlayer) {
  EXPECT_FALSE(GameUser::ReadFromLocal());
  Storage::WriteConfig("useInfo", "{\"guideStep\":9}");
  // Writing straight to the preference key bypasses WriteConfig, so the stored check still belongs
  // to the text with 9. The final 0 shows that neither 9 nor 10 was used.
  Prefs().SetString("key_useInfo", "{\"guideStep\":10}");  // edited by hand
  EXPECT_FALSE(GameUser::ReadFromLocal());
  EXPECT_EQ(GameUser::Instance().guideStep, 0);
}

TEST_F(GameUserTest, RecordThatPassesItsCheckButDoesNotParseIsKeptAside) {
  enginetest::FakePlatform disk;
  Prefs().Open(&disk, disk.Dir() / "prefs.json");
  Storage::Init(Storage::BuiltInSalt());
  // WriteConfig stores a matching check, so the text gets through Storage and fails only in the
  // JSON parser.
  Storage::WriteConfig("useInfo", "{not json");
  engine::Log::ClearRecent();
  EXPECT_FALSE(GameUser::ReadFromLocal());
  EXPECT_EQ(GameUser::Instance().guideStep, 0);
  bool loggedError = false;
  for (auto& [level, line] : engine::Log::Recent()) loggedError |= level == engine::LogLevel::Error;
  EXPECT_TRUE(loggedError);
  // The failed load leaves the stored text in place; the Save below overwrites it, after which the
  // copy set aside is the one that remains.
  EXPECT_EQ(Storage::ReadConfig("useInfo", ""), "{not json");
  const auto aside = nlohmann::json::parse(enginetest::ReadAll(Storage::AsidePath()));
  EXPECT_EQ(aside["value"], "{not json");
  GameUser::Save();
  EXPECT_EQ(Storage::ReadConfig("useInfo", ""), GameUser{}.ToJson());
}

TEST_F(GameUserTest, SaveLastGameDataOnlyOutsideTutorialWithRunningGame) {
  GameUser::RunningGame game{42.5f, 1234, std::vector<int>(35, 3), "cindral-replay 2 player=- game=0 seed=1"};
  auto& u = GameUser::Instance();
  struct Case {
    int guideStep;
    bool running;
    bool expectSaved;
  };
  // Tutorial steps end below 4: step 3 with a game running saves nothing, nor does step 4 without
  // one. Only the last case meets both conditions.
  for (const Case c : {Case{3, true, false}, Case{4, false, false}, Case{4, true, true}}) {
    // Without this, a key saved by one case would still be there for the next.
    Prefs().Reset();
    u = GameUser{};
    u.guideStep = c.guideStep;
    // The lambda refers to this iteration's case, so it is valid only until the iteration ends;
    // the next one replaces it.
    GameUser::runningGame = [&]() -> std::optional<GameUser::RunningGame> {
      if (!c.running) return std::nullopt;
      return game;
    };
    u.SaveLastGameData();
    EXPECT_EQ(Prefs().HasKey("key_useInfo"), c.expectSaved) << c.guideStep << c.running;
    EXPECT_EQ(u.lastGames.size(), c.expectSaved ? 35u : 0u);
    if (c.expectSaved) {
      EXPECT_EQ(u.lastTime, 42.5f);
      EXPECT_EQ(u.lastRecord, 1234);
      EXPECT_EQ(u.lastReplay, game.replay) << "the replay is kept with its board";
    }
  }
}

TEST_F(GameUserTest, ClearLastGameDataForgetsTheGameWithoutSaving) {
  auto& u = GameUser::Instance();
  u.lastGames = {1, 2, 3};
  u.lastTime = 5;
  u.lastRecord = 6;
  u.lastTipTimes = 7;
  u.lastTipTimeCount = 8;
  u.isNewGame = false;
  u.ClearLastGameData();
  EXPECT_TRUE(u.lastGames.empty());
  EXPECT_EQ(u.lastTime, 0);
  EXPECT_EQ(u.lastRecord, 0);
  EXPECT_EQ(u.lastTipTimes, 0);
  EXPECT_EQ(u.lastTipTimeCount, 0);
  EXPECT_TRUE(u.isNewGame);
  // Nothing has been stored since SetUp, so a missing key means the clearing stayed in memory; a
  // caller that wants it kept must save.
  EXPECT_FALSE(Prefs().HasKey("key_useInfo"));
}

}  // namespace
