// Replays: the text form and its parser, which refuses a text at its first
// bad token, and the verifier, which plays the moves again and stops at the
// first illegal one.
#include <gtest/gtest.h>

#include <string>

#include "board/model/Replay.h"
#include "sim/Simulation.h"

namespace {

using model::Cell;
using model::MoveKind;
using model::Replay;

Replay EveryKindOfMove() {
  Replay r;
  r.start = {18446744073709551615ull, -3, 31, model::Opening::Mix};
  const Cell chain[] = {{0, 0}, {0, 1}, {1, 1}};
  const Cell hammer[] = {{4, 6}};
  r.Add(MoveKind::Chain, chain, 850);
  r.Add(MoveKind::Hammer, hammer, 0);
  r.Add(MoveKind::Undo, {}, 12);
  r.Add(MoveKind::Revive, {}, 5);
  r.Add(MoveKind::Rescue, {}, 7);
  r.Add(MoveKind::Continue, {}, 4294967295u);
  return r;
}

TEST(Replay, TheTextFormReadsBackAsTheSameReplay) {
  const Replay r = EveryKindOfMove();
  const std::string text = r.ToText();
  EXPECT_EQ(text,
            "cindral-replay 1 seed=18446744073709551615 level=-3 milestones=31 deal=mix\n"
            "c000111@850 h46@0 u@12 v@5 r@7 g@4294967295\n");
  model::ReplayError error;
  const std::optional<Replay> back = model::ParseReplay(text, &error);
  ASSERT_TRUE(back) << error.ToString();
  EXPECT_EQ(*back, r);
  // Any white space separates tokens; 16 moves go on a line.
  ASSERT_TRUE(model::ParseReplay("cindral-replay\t1\r\nseed=0 level=0\n\nmilestones=0 deal=refill   u@1"));
  Replay many;
  for (int i = 0; i < 17; ++i) many.Add(MoveKind::Undo, {}, 1);
  const std::string manyText = many.ToText();
  EXPECT_EQ(std::count(manyText.begin(), manyText.end(), '\n'), 3);
}

TEST(Replay, ATextThatIsNoReplayIsRefusedAtItsFirstBadToken) {
  const std::string head = "cindral-replay 1 seed=5 level=2 milestones=0 deal=refill ";
  struct Case {
    std::string text;
    size_t token;
    const char* reason;  // a part of it
  } cases[] = {
      {"", 1, "empty"},
      {"cindral-game 1 seed=5", 1, "not a replay"},
      {"cindral-replay", 2, "ends before the format version"},
      {"cindral-replay 2 seed=5 level=2 milestones=0 deal=refill", 2, "only format version 1"},
      {"cindral-replay 0 seed=5 level=2 milestones=0 deal=refill", 2, "only format version 1"},
      {"cindral-replay 01 seed=5", 2, "not a number"},
      {"cindral-replay 1 level=2", 3, "not seed="},
      {"cindral-replay 1 seed=-1", 3, "64 bits"},
      {"cindral-replay 1 seed=18446744073709551616", 3, "64 bits"},
      {"cindral-replay 1 seed=5 level=x", 4, "32-bit"},
      {"cindral-replay 1 seed=5 level=-0", 4, "32-bit"},
      {"cindral-replay 1 seed=5 level=2147483648", 4, "32-bit"},
      {"cindral-replay 1 seed=5 level=2 milestones=32", 5, "0 to 31"},
      {"cindral-replay 1 seed=5 level=2 milestones=1", 6, "ends before the deal"},
      {"cindral-replay 1 seed=5 level=2 milestones=1 deal=fresh", 6, "refill or mix"},
      {head + "x@1", 7, "not a move"},
      {head + "c0001", 7, "no time"},
      {head + "u@", 7, "milliseconds"},
      {head + "u@01", 7, "milliseconds"},
      {head + "u@4294967296", 7, "milliseconds"},
      {head + "c00@1", 7, "two cells"},
      {head + "c000@1", 7, "column digit and its row digit"},
      {head + "c0007@1", 7, "not on the board"},
      {head + "c5000@1", 7, "not on the board"},
      {head + "h0001@1", 7, "one cell"},
      {head + "u00@1", 7, "takes no cells"},
      {head + "c" + std::string(72, '0') + "@1", 7, "more cells than the board"},
      {head + std::string(200, 'c'), 7, "too long"},
      // The first bad token is the one reported.
      {head + "u@1 v@2 x@3 y@4", 9, "not a move"},
  };
  for (const Case& c : cases) {
    model::ReplayError error;
    EXPECT_FALSE(model::ParseReplay(c.text, &error)) << c.text;
    EXPECT_EQ(error.token, c.token) << c.text;
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.text << ": " << error.reason;
    EXPECT_LE(error.text.size(), 35u) << "an error repeats the start of a token only";
  }
}

TEST(Replay, TheVerifierPlaysTheGameAgainAndStopsAtTheFirstIllegalMove) {
  sim::Options options;
  options.budget = {1, 1, 1, 1, 2};
  Replay played;
  const sim::GameResult result = sim::PlayGame(77, options, &played);
  ASSERT_GT(played.moves.size(), 20u);

  // Played again from its text: the same game.
  const std::optional<Replay> read = model::ParseReplay(played.ToText());
  ASSERT_TRUE(read);
  model::Verification v = model::VerifyReplay(*read);
  EXPECT_TRUE(v.Legal());
  EXPECT_EQ(v.board.Score(), result.score);
  EXPECT_EQ(v.board.Counts().Total(), result.moves);
  EXPECT_TRUE(v.board.Over()) << "the game was played to its end";

  // Its first ten moves: legal, and the board after them.
  Replay cut = played;
  cut.moves.resize(10);
  v = model::VerifyReplay(cut);
  EXPECT_TRUE(v.Legal());
  EXPECT_EQ(v.board.Counts().Total(), 10);

  // A chain made to pass the same cell twice, as the fifth move.
  Replay edited = played;
  size_t fifth = 4;
  while (edited.moves[fifth].kind != MoveKind::Chain) ++fifth;
  const model::ReplayMove& m = edited.moves[fifth];
  edited.cells[m.firstCell + 1] = edited.cells[m.firstCell];
  v = model::VerifyReplay(edited);
  EXPECT_EQ(v.failedMove, fifth + 1);
  EXPECT_EQ(v.verdict, model::Verdict::CellTwice);
  EXPECT_EQ(v.board.Counts().Total(), static_cast<int64_t>(fifth)) << "the board after the last legal move";

  // A revive while the board still has a move.
  Replay early;
  early.start = played.start;
  early.Add(MoveKind::Revive, {}, 0);
  v = model::VerifyReplay(early);
  EXPECT_EQ(v.failedMove, 1u);
  EXPECT_EQ(v.verdict, model::Verdict::MovesLeft);
}

}  // namespace
