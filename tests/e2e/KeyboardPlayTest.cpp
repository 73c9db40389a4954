// A whole game played by the keyboard alone, and again by a game controller
// alone, through the real program: a new install from the home menu through
// the tutorial onto the dealt board, the three power-ups, the pause screen
// and home; then, on the same install, a kept game with one move left, the
// move, the end, the result screen and home again. Both runs of each are
// written from one list of actions, so the keys and the pad play the same.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;
using nlohmann::json;

namespace {

enum class Act { Show, Press, Up, Down, Left, Right, Hint, Hammer, Undo, Back, NextControl };

// What each action is on the keyboard and on a pad. The pad has no Tab:
// its d-pad goes to the nearest control that way.
std::string Line(Act a, bool pad) {
  static const std::map<Act, std::pair<const char*, const char*>> names = {
      {Act::Show, {"key tab", "pad down"}},      {Act::Press, {"key enter", "pad a"}},
      {Act::Up, {"key up", "pad up"}},           {Act::Down, {"key down", "pad down"}},
      {Act::Left, {"key left", "pad left"}},     {Act::Right, {"key right", "pad right"}},
      {Act::Hint, {"key h", "pad lb"}},          {Act::Hammer, {"key m", "pad rb"}},
      {Act::Undo, {"key ctrl+z", "pad y"}},      {Act::Back, {"key escape", "pad b"}},
      {Act::NextControl, {"key tab", "pad down"}},
  };
  const auto& n = names.at(a);
  return pad ? n.second : n.first;
}

struct Step {
  double at;
  Act act;
};

// Space starts and releases a chain as well as Enter does.
std::string Script(const std::vector<Step>& steps, bool pad, bool spaceForChains = false) {
  std::string s;
  for (const Step& st : steps) {
    std::string line = Line(st.act, pad);
    if (spaceForChains && st.act == Act::Press && st.at > 1.0) line = "key space";
    s += "at " + std::to_string(st.at) + " " + line + "\n";
  }
  return s;
}

// The first game of a new install: the tutorial's four boards, the dealt
// board's power-ups, the pause screen and home.
const std::vector<Step> kFirstGame = {
    {0.3, Act::Show}, {0.5, Act::Press},  // the focus shows on PLAY; the game opens on the board
    // 2 and 2, one above the other: (2,3) then up to (2,4).
    {1.3, Act::Press}, {1.4, Act::Up}, {1.5, Act::Press},
    // 2, 2, 4 along row 3: down to (2,3), left to (1,3).
    {2.8, Act::Down}, {2.9, Act::Left}, {3.0, Act::Press}, {3.1, Act::Right}, {3.2, Act::Right}, {3.3, Act::Press},
    // four 2s from (0,3).
    {4.6, Act::Left}, {4.7, Act::Left}, {4.8, Act::Left}, {4.9, Act::Press},
    {5.0, Act::Right}, {5.1, Act::Right}, {5.2, Act::Right}, {5.3, Act::Press},
    // 2, 2, 2, 4, 8 along the row: the tutorial's last board.
    {6.6, Act::Left}, {6.7, Act::Left}, {6.8, Act::Left}, {6.9, Act::Press},
    {7.0, Act::Right}, {7.1, Act::Right}, {7.2, Act::Right}, {7.3, Act::Right}, {7.4, Act::Press},
    // The dealt board: the hint, the hammer on the focused tile, the undo.
    {9.0, Act::Hint}, {9.5, Act::Hammer}, {9.8, Act::Press}, {11.0, Act::Undo},
    // Pause, then HOME, two controls under RESUME.
    {12.0, Act::Back}, {12.8, Act::NextControl}, {13.0, Act::NextControl}, {13.2, Act::Press},
};
const std::vector<std::pair<double, const char*>> kFirstDumps = {
    {0.4, "menu"}, {1.2, "tutorial"}, {1.45, "chain"}, {8.5, "dealt"}, {9.3, "hint"}, {9.7, "hammer"},
    {10.6, "struck"}, {11.8, "undone"}, {12.6, "paused"}, {13.1, "home-focus"}, {14.0, "home"}};

// The kept game: one move left, two 1,024s at the bottom of column 0.
const char* kLastMove =
    "[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]";
const std::vector<Step> kLastGame = {
    {0.3, Act::Show}, {0.5, Act::Press},
    // From (2,3) to (0,0): two to the side, three down; the pair is (0,0)
    // and (0,1).
    {1.5, Act::Left}, {1.6, Act::Left}, {1.7, Act::Down}, {1.8, Act::Down}, {1.9, Act::Down},
    {2.0, Act::Press}, {2.1, Act::Up}, {2.2, Act::Press},
    // The rating asks once the score has counted up: later; then the back
    // key goes home from the result.
    {6.2, Act::Press}, {6.8, Act::Back},
};
const std::vector<std::pair<double, const char*>> kLastDumps = {
    {1.4, "game"}, {2.15, "held"}, {3.2, "wave"}, {6.1, "rating"}, {6.6, "result"}, {7.6, "home"}};

std::string Dumps(const TempDir& dir, const std::vector<std::pair<double, const char*>>& dumps) {
  std::string s;
  for (const auto& [at, name] : dumps) s += "at " + std::to_string(at) + " dump " + dir / (std::string(name) + ".json") + "\n";
  return s;
}

json Dump(const TempDir& dir, const char* name) { return ReadJson(dir / (std::string(name) + ".json")); }

int Tiles(const json& board) {
  int n = 0;
  for (const auto& column : board["levels"])
    for (const auto& v : column) n += v.get<int>() >= 0;
  return n;
}

void PlayWholeGame(bool pad, bool spaceForChains) {
  TempDir dir;
  const std::string data = dir / "data";

  WriteAll(dir / "first.txt", "loading skip\n" + Script(kFirstGame, pad, spaceForChains) + Dumps(dir, kFirstDumps));
  auto r = RunGame("--headless --seed 5 --data-dir " + data + " --script " + dir / "first.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("no shown button"), std::string::npos) << r.output;

  EXPECT_EQ(Dump(dir, "menu")["focus"], "PlayButton");
  const json tutorial = Dump(dir, "tutorial");
  EXPECT_EQ(tutorial["visible"], json({"BkgPanel", "GamePanel", "TopPanel"}));
  EXPECT_EQ(tutorial["focus"], json({2, 3}));
  EXPECT_TRUE(tutorial["board"]["isGuide"]);
  EXPECT_EQ(Dump(dir, "chain")["board"]["chain"], json({{2, 3}, {2, 4}}));

  // The four tutorial boards merged; the dealt board is full.
  const json dealt = Dump(dir, "dealt");
  EXPECT_FALSE(dealt["board"]["isGuide"]);
  EXPECT_EQ(dealt["board"]["guideStep"], 4);
  EXPECT_EQ(Tiles(dealt["board"]), 35);
  EXPECT_EQ(dealt["focus"], json({4, 3}));

  EXPECT_EQ(Dump(dir, "hint")["board"]["tipStatus"], "LIGHT");
  EXPECT_EQ(Dump(dir, "hammer")["board"]["tipStatus"], "REMOVE");
  const json struck = Dump(dir, "struck");
  EXPECT_EQ(struck["board"]["tipStatus"], "NONE");
  EXPECT_TRUE(struck["board"]["undo"]);
  EXPECT_EQ(struck["prefs"]["RemoveTip"], dealt["prefs"]["RemoveTip"].get<int>() - 1);
  EXPECT_EQ(struck["prefs"]["LightTip"], dealt["prefs"]["LightTip"].get<int>() - 1);
  const json undone = Dump(dir, "undone");
  EXPECT_FALSE(undone["board"]["undo"]);
  EXPECT_EQ(undone["prefs"]["UndoTip"], dealt["prefs"]["UndoTip"].get<int>() - 1);
  EXPECT_EQ(undone["board"]["levels"], dealt["board"]["levels"]) << "the struck tile is back";

  const json paused = Dump(dir, "paused");
  EXPECT_EQ(paused["visible"], json({"BkgPanel", "GamePanel", "TopPanel", "PausePanel"}));
  EXPECT_EQ(paused["focus"], "ResumeButton");
  EXPECT_EQ(Dump(dir, "home-focus")["focus"], "HomeButton");
  // Home, where the highest block of three digits opens the digit panel.
  EXPECT_EQ(Dump(dir, "home")["visible"], json({"BkgPanel", "MenuPanel", "TopPanel", "DigitPanel"}));

  // The same install, a kept game with one move left.
  std::string last = "loading skip\npref int IsGuide1 0\n";
  last += std::string("entry useInfo {\"guideStep\":4,\"lastGames\":") + kLastMove + "}\n";
  WriteAll(dir / "last.txt", last + Script(kLastGame, pad, spaceForChains) + Dumps(dir, kLastDumps));
  r = RunGame("--headless --seed 3 --data-dir " + data + " --script " + dir / "last.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;

  EXPECT_EQ(Dump(dir, "game")["focus"], json({2, 3}));
  const json held = Dump(dir, "held");
  EXPECT_EQ(held["focus"], json({0, 1}));
  EXPECT_EQ(held["board"]["chain"], json({{0, 0}, {0, 1}}));
  const json wave = Dump(dir, "wave");
  EXPECT_EQ(wave["board"]["levels"][0][0], 10) << "the two 1,024s merged into a 2,048";
  EXPECT_EQ(Dump(dir, "rating")["visible"], json({"BkgPanel", "TopPanel", "PassPanel", "RatePanel"}));
  EXPECT_EQ(Dump(dir, "rating")["focus"], "LaterButton");
  const json result = Dump(dir, "result");
  EXPECT_EQ(result["visible"], json({"BkgPanel", "TopPanel", "PassPanel"}));
  EXPECT_GT(result["score"]["target"].get<int64_t>(), 0);
  EXPECT_EQ(result["score"]["best"], result["score"]["target"]) << "the first finished game is the best";
  const json home = Dump(dir, "home");
  ASSERT_FALSE(home["visible"].empty());
  EXPECT_EQ(home["visible"][1], "MenuPanel");
}

TEST(KeyboardPlay, AWholeGameByTheKeyboardAlone) { PlayWholeGame(false, false); }

// The accessibility switches turned by keys in the settings hold over a
// restart of the program.
TEST(KeyboardPlay, TheAccessibilitySwitchesHoldOverARestart) {
  TempDir dir;
  const std::string data = dir / "data";
  // The settings' first row: the accessibility button on the card's left
  // corner, then the close on its right one; in the dialog the focus starts
  // on the tile marks, the large text two controls on.
  std::string s = "loading skip\nat 0.3 tap SettingsButton\nat 1.2 key tab\n";
  s += "at 1.4 dump " + dir / "focus.json" + "\nat 1.5 key enter\n";
  s += "at 1.8 key enter\nat 1.9 key tab\nat 2.0 key tab\nat 2.1 key space\n";
  s += "at 2.3 dump " + dir / "chosen.json" + "\n";
  WriteAll(dir / "choose.txt", s);
  auto r = RunGame("--headless --data-dir " + data + " --script " + dir / "choose.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadJson(dir / "focus.json")["focus"], "AccessibilityButton");
  const json chosen = ReadJson(dir / "chosen.json");
  EXPECT_EQ(chosen["accessibility"], json({{"tileMarks", true}, {"reduceMotion", false}, {"largeText", true}}));
  EXPECT_EQ(chosen["prefs"]["TileMarks"], 1);
  EXPECT_EQ(chosen["prefs"]["LargeText"], 1);
  EXPECT_FALSE(chosen["prefs"].contains("ReduceMotion"));

  WriteAll(dir / "again.txt", "loading skip\nat 0.2 dump " + dir / "again.json" + "\n");
  r = RunGame("--headless --data-dir " + data + " --script " + dir / "again.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(ReadJson(dir / "again.json")["accessibility"], chosen["accessibility"]);
}

TEST(KeyboardPlay, SpaceDrawsTheChainsAsEnterDoes) { PlayWholeGame(false, true); }

TEST(KeyboardPlay, AWholeGameByAGameControllerAlone) { PlayWholeGame(true, false); }

}  // namespace
