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

// The first and last values sit at the top of their ranges: the seed is 2^64 - 1 and the last time
// 2^32 - 1, one below what the parser refuses. 31 is the highest milestones value it takes. The
// tests below spell out the text of this replay, so a changed value here needs the same change
// there.
Replay EveryKindOfMove() {
  Replay r;
  r.start = {18446744073709551615ull, -3, 31, model::Opening::Mix, "3f0a7c52-9b1e-4d6a-8c21-5e0f9d7b4a13", 12};
  const Cell chain[] = {{0, 0}, {0, 1}, {1, 1}};
  const Cell hammer[] = {{4, 6}};
  r.Add(MoveKind::Chain, chain, 850);
  r.Add(MoveKind::Hammer, hammer, 0);
  // These kinds act on no cell, so they are added with an empty list; the parser refuses cells
  // after their letters.
  r.Add(MoveKind::Undo, {}, 12);
  r.Add(MoveKind::Revive, {}, 5);
  r.Add(MoveKind::Rescue, {}, 7);
  r.Add(MoveKind::Continue, {}, 4294967295u);
  return r;
}

TEST(Replay, TheTextFormReadsBackAsTheSameReplay) {
  const Replay r = EveryKindOfMove();
  const std::string text = r.ToText();
  // A move is its letter, a column digit and a row digit for each cell, then @ and its time: the
  // cells {0,0}, {0,1}, {1,1} at 850 become c000111@850, and the hammer on {4,6} becomes h46@0.
  EXPECT_EQ(text,
            "cindral-replay 2 player=3f0a7c52-9b1e-4d6a-8c21-5e0f9d7b4a13 game=12 seed=18446744073709551615 "
            "level=-3 milestones=31 deal=mix\n"
            "c000111@850 h46@0 u@12 v@5 r@7 g@4294967295\n");
  model::ReplayError error;
  const std::optional<Replay> back = model::ParseReplay(text, &error);
  ASSERT_TRUE(back) << error.ToString();
  EXPECT_EQ(*back, r);
  // Any white space separates tokens; 16 moves go on a line.
  ASSERT_TRUE(model::ParseReplay("cindral-replay\t2 player=-\r\ngame=0 seed=0 level=0\n\nmilestones=0 deal=refill   u@1"));
  // The first moves alone, with the same header.
  EXPECT_EQ(r.ToText(2),
            "cindral-replay 2 player=3f0a7c52-9b1e-4d6a-8c21-5e0f9d7b4a13 game=12 seed=18446744073709551615 "
            "level=-3 milestones=31 deal=mix\n"
            "c000111@850 h46@0\n");
  // 17 moves need three line ends: one after the header, one after the sixteen moves of the first
  // full line, one after the line that holds the last move.
  Replay many;
  for (int i = 0; i < 17; ++i) many.Add(MoveKind::Undo, {}, 1);
  const std::string manyText = many.ToText();
  EXPECT_EQ(std::count(manyText.begin(), manyText.end(), '\n'), 3);
}

TEST(Replay, ATextThatIsNoReplayIsRefusedAtItsFirstBadToken) {
  // A complete header is eight tokens, so whatever a case appends to head starts at token 9. v2
  // stops after the game number, so what follows it starts at token 5.
  const std::string head = "cindral-replay 2 player=- game=0 seed=5 level=2 milestones=0 deal=refill ";
  const std::string v2 = "cindral-replay 2 player=- game=0 ";
  struct Case {
    std::string text;
    // Counted from 1. A text that ends too soon is reported at the token that should have come
    // next: "cindral-replay" alone gives 2, and a header that stops after its milestones gives 8.
    size_t token;
    const char* reason;  // a part of it
  } cases[] = {
      {"", 1, "empty"},
      {"cindral-game 2 seed=5", 1, "not a replay"},
      {"cindral-replay", 2, "ends before the format version"},
      // The first version had neither a player nor a game number.
      {"cindral-replay 1 seed=5 level=2 milestones=0 deal=refill", 2, "only format version 2"},
      {"cindral-replay 3 player=- game=0 seed=5 level=2 milestones=0 deal=refill", 2, "only format version 2"},
      {"cindral-replay 02 seed=5", 2, "not a number"},
      {"cindral-replay 2 seed=5", 3, "not player="},
      {"cindral-replay 2 player= game=0", 3, "1 to 64"},
      {"cindral-replay 2 player=" + std::string(65, 'a') + " game=1", 3, "1 to 64"},
      {"cindral-replay 2 player=Guest_1 game=1", 3, "0-9, a-f and -"},
      {"cindral-replay 2 player=- seed=5", 4, "not game="},
      {"cindral-replay 2 player=- game=x", 4, "64 bits"},
      {"cindral-replay 2 player=- game=3 seed=5", 4, "exactly when it has a player"},
      {"cindral-replay 2 player=ab12 game=0 seed=5", 4, "exactly when it has a player"},
      {v2 + "level=2", 5, "not seed="},
      {v2 + "seed=-1", 5, "64 bits"},
      {v2 + "seed=18446744073709551616", 5, "64 bits"},
      {v2 + "seed=5 level=x", 6, "32-bit"},
      {v2 + "seed=5 level=-0", 6, "32-bit"},
      {v2 + "seed=5 level=2147483648", 6, "32-bit"},
      {v2 + "seed=5 level=2 milestones=32", 7, "0 to 31"},
      {v2 + "seed=5 level=2 milestones=1", 8, "ends before the deal"},
      {v2 + "seed=5 level=2 milestones=1 deal=fresh", 8, "refill or mix"},
      {head + "x@1", 9, "not a move"},
      {head + "c0001", 9, "no time"},
      {head + "u@", 9, "milliseconds"},
      {head + "u@01", 9, "milliseconds"},
      {head + "u@4294967296", 9, "milliseconds"},
      {head + "c00@1", 9, "two cells"},
      {head + "c000@1", 9, "column digit and its row digit"},
      {head + "c0007@1", 9, "not on the board"},
      {head + "c5000@1", 9, "not on the board"},
      {head + "h0001@1", 9, "one cell"},
      {head + "u00@1", 9, "takes no cells"},
      {head + "c" + std::string(72, '0') + "@1", 9, "more cells than the board"},
      {head + std::string(200, 'c'), 9, "too long"},
      // The first bad token is the one reported.
      {head + "u@1 v@2 x@3 y@4", 11, "not a move"},
  };
  for (const Case& c : cases) {
    model::ReplayError error;
    EXPECT_FALSE(model::ParseReplay(c.text, &error)) << c.text;
    EXPECT_EQ(error.token, c.token) << c.text;
    // Only a part of the reason is compared, so its wording may change around that part.
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.text << ": " << error.reason;
    EXPECT_LE(error.text.size(), 35u) << "an error repeats the start of a token only";
  }
}

// One simulated game serves as the source of the whole test: it is verified as played, then
// shortened, then altered in one chain, and last its start alone is used again.
TEST(Replay, TheVerifierPlaysTheGameAgainAndStopsAtTheFirstIllegalMove) {
  sim::Options options;
  // In order: undos, revives, rescues, continues, hammers.
  options.budget = {1, 1, 1, 1, 2};
  Replay played;
  const sim::GameResult result = sim::PlayGame(77, options, &played);
  // The steps below rely on this length: resize(10) must shorten the list, not fill it up with
  // default moves, and the search from index 4 needs moves to look through.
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
  // Only the moves are shortened. The cells of the dropped moves stay in the shared list, where no
  // remaining move points to them.
  cut.moves.resize(10);
  v = model::VerifyReplay(cut);
  EXPECT_TRUE(v.Legal());
  EXPECT_EQ(v.board.Counts().Total(), 10);

  // A chain made to pass the same cell twice, as the fifth move.
  Replay edited = played;
  // Index 4 is the fifth move. If that is no chain the search goes on to the next one, because the
  // edit needs a move with a second cell to overwrite.
  size_t fifth = 4;
  while (edited.moves[fifth].kind != MoveKind::Chain) ++fifth;
  const model::ReplayMove& m = edited.moves[fifth];
  // A replay keeps the cells of its moves in one list, and firstCell is where a move's own begin.
  // Copying the first cell over the second leaves the length of the chain and the moves around it
  // as they were.
  edited.cells[m.firstCell + 1] = edited.cells[m.firstCell];
  v = model::VerifyReplay(edited);
  // failedMove counts from 1 while the index counts from 0. With the chain at index 4, move 5
  // fails and the board has counted the 4 moves before it.
  EXPECT_EQ(v.failedMove, fifth + 1);
  EXPECT_EQ(v.verdict, model::Verdict::CellTwice);
  EXPECT_EQ(v.board.Counts().Total(), static_cast<int64_t>(fifth)) << "the board after the last legal move";

  // A revive while the board still has a move.
  Replay early;
  // The same start deals the same opening board, which still has moves because the recorded game
  // went on from it.
  early.start = played.start;
  early.Add(MoveKind::Revive, {}, 0);
  v = model::VerifyReplay(early);
  EXPECT_EQ(v.failedMove, 1u);
  EXPECT_EQ(v.verdict, model::Verdict::MovesLeft);
}

}  // namespace

namespace {

// The seed is worked out from the player's id and the game number, so a header in which one of the
// three was changed no longer fits together. BoundToPlayer is asked about such headers, each
// differing from a good one in a single respect.
TEST(Replay, AGamesSeedBindsItToItsPlayerAndItsNumber) {
  const std::string ada = "3f0a7c52-9b1e-4d6a-8c21-5e0f9d7b4a13", bo = "0f0f0f0f-1111-4222-8333-444444444444";
  const uint64_t seed = model::PlayerGameSeed(ada, 7);
  EXPECT_EQ(model::PlayerGameSeed(ada, 7), seed) << "anyone works the seed out again";
  EXPECT_NE(model::PlayerGameSeed(ada, 8), seed);
  EXPECT_NE(model::PlayerGameSeed(bo, 7), seed);

  // The fields are seed, level, milestones, opening, player and game number.
  model::GameStart bound{seed, 0, 0, model::Opening::Refill, ada, 7};
  struct Case {
    const char* what;
    model::GameStart start;
    // In the rows below, bound is the GameStart declared above, not this member. The row for game
    // number 0 carries the seed worked out for number 0, so it is refused for the number itself
    // and not for a seed that does not match.
    bool bound;
  } cases[] = {
      {"the player's seventh game", bound, true},
      {"another player's id in its header", {seed, 0, 0, model::Opening::Refill, bo, 7}, false},
      {"another game number", {seed, 0, 0, model::Opening::Refill, ada, 8}, false},
      {"a changed seed", {seed ^ 1, 0, 0, model::Opening::Refill, ada, 7}, false},
      {"no player", {seed, 0, 0, model::Opening::Refill, "", 7}, false},
      {"game number 0", {model::PlayerGameSeed(ada, 0), 0, 0, model::Opening::Refill, ada, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(model::BoundToPlayer(c.start), c.bound) << c.what;
}

}  // namespace
