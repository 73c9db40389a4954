// The player record: one object for the whole run, stored as JSON in the
// checksummed entry "useInfo".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>


class GameUser {
 public:
  // Format version of the record; the start-up publishes it as
  // InitScript::version.
  static constexpr int kFormatVersion = 2;

  // Fields in declaration order, which is also the key order of the JSON.
  int guideStep = 0;
  bool alreadyRate = false;
  int64_t bestRecord = -1;
  int nowTheme = 0;
  bool forceTheme = false;
  bool forceChristmas = false;
  int version = kFormatVersion;
  std::vector<int> lastGames;
  float lastTime = 0;
  int64_t lastRecord = 0;
  std::string dateStr;
  int lastTipTimes = 0;
  int64_t lastTipTimeCount = 0;
  bool isNewGame = true;

  // The one record of the process; a default record until ReadFromLocal.
  static GameUser& Instance();
  static void SetInstance(const GameUser& record);

  static bool ReadFromLocal();
  static void Save();
  void CheckCompatible();
  void SaveLastGameData();
  // Forgets the kept game and readies the record for a new one (the revive
  // may be offered again).
  void ClearLastGameData();
  // The game being played has ended with `score`: the best is raised when
  // beaten, and the board, the score and the play time are no longer kept,
  // so a finished game never comes back as a running one. The revive
  // offer's flag belongs to the game and stays. Nothing is written.
  void FinishGame(int64_t score);

  // JSON text without white space, keys in field order.
  std::string ToJson() const;
  // Parses a record; missing keys keep the defaults of a new record and
  // unknown keys are ignored. nullopt when the text is not a JSON object.
  static std::optional<GameUser> FromJson(const std::string& text);

  // What the running game offers for a snapshot: present only while the game
  // screen is showing and the board exists.
  struct RunningGame {
    float playTime = 0;       // the game screen's clock
    int64_t targetScore = 0;  // the game screen's target score
    std::vector<int> levels;  // column by column, -1 for an empty cell
  };
  static std::function<std::optional<RunningGame>()> runningGame;

  // Puts the running game, if there is one, into the record (board, score
  // and play time) and its score into "CurrentScore" (saturated to 32 bits),
  // without flushing. The game screen has the store call this just before
  // every write, so each file written holds the board with the score, coins
  // and stocks of that same frame, whatever kill may follow.
  static void SnapshotRunningGame();
};
