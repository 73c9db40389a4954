// The leaderboard screen's logic: the home menu preloads the entries; the
// screen shows them at once when it has them, otherwise uploads the
// player's score, then fetches the board; when the service is unreachable
// or the board empty it shows the player among nine generated rows and
// tries again every two seconds while it stays open. A slow service does
// not keep the player waiting: the generated rows show after two seconds
// and the board replaces them when it comes. Without a service (no address
// set) nothing is asked: the generated rows show at once.
//
// Rows come from two templates (the player's own row is highlighted), each
// with a LeaderBoardRowUI for its four texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "online/LeaderboardClient.h"

namespace engine {
class TextVisual;
class ImageVisual;
}  // namespace engine

// A row of the local list.
struct DisplayEntry {
  std::string Username;
  int64_t Score = 0;
  std::string BlockFormatted;
};

// One row: rank, name, highest block and score.
class LeaderBoardRowUI : public engine::Component {
 public:
  engine::TextVisual* rankText = nullptr;
  engine::TextVisual* nameText = nullptr;
  engine::TextVisual* blockText = nullptr;
  engine::TextVisual* scoreText = nullptr;
  // The medal behind the rank of the first three; may be absent.
  engine::ImageVisual* medal = nullptr;
  bool highlighted = false;  // made from the highlighted template
  // Colours the medal for ranks 1 to 3 and hides it below.
  void ShowMedal(int rank);
};

class LeaderboardDisplay : public engine::Component {
 public:
  static constexpr float kRetrySeconds = 2.f;
  // Real seconds an opening waits for the board before it shows the local
  // rows in its place.
  static constexpr float kFallbackSeconds = 2.f;
  static constexpr int kFallbackRows = 9;

  using RowTemplate = std::function<engine::SceneObject*(engine::SceneObject* parent)>;
  engine::SceneObject* contentParent = nullptr;  // the rows' container
  RowTemplate rowTemplate;                       // a row of another player
  RowTemplate highlightedRowTemplate;            // the player's own row
  engine::TextVisual* loadingText = nullptr;     // may be absent
  engine::SceneObject* firstTimePopup = nullptr;  // may be absent
  // The last list with entries received; kept while the component lives.
  std::vector<LeaderboardEntry> cachedEntries;

  // What a row shows, for the state dump and the tests.
  struct ShownRow {
    std::string rank, name, block, score;
    bool highlighted = false;
  };
  std::vector<ShownRow> ShownRows() const;
  // Loads since the screen opened (the retries included).
  int loads = 0;

  LeaderboardDisplay();
  void PreloadLeaderboard();
  void LoadLeaderboard();
  // Uploads `score` under `playerName`; once the service has answered the
  // upload (either way) the board is fetched again, so the rows shown
  // meanwhile give way to ones with the player's new score. Without a
  // service it asks nothing.
  void UploadThenReload(const std::string& playerName, int64_t score);
  void DisplayEntries(const std::vector<LeaderboardEntry>& entries, const std::string& currentUser);
  void ShowLocalFallback(const std::string& currentUser);
  static std::string GetCurrentUsername();
  // The full reset made a new player: the kept entries (with the old
  // player's row) and the rows shown go; the next opening loads afresh.
  void ForgetEntries();

  // Opening the screen.
  void OnShown() override;
  void OnHidden() override;

 private:
  void StartRetry();
  engine::Routine Retry();
  // After kFallbackSeconds, the local rows, unless an answer came first.
  engine::Routine FallBackWhenSlow();
  // A failure, or a slow answer: the kept entries, else the local rows (the
  // same ones while they already show).
  void ShowWhatIsHere(const std::string& currentUser);
  void ClearRows();
  void CreateRows(const std::vector<DisplayEntry>& rows, const std::string& currentUser);
  void HideLoading();
  static std::string RandomBlock();

  engine::RoutineHandle retry_;
  // What the rows show now.
  enum class Shown { Nothing, Entries, LocalRows };
  Shown shown_ = Shown::Nothing;
  // Answers that come after the component is gone are dropped.
  std::shared_ptr<LeaderboardDisplay*> self_;
};

// Uploads a score and only logs how it went.
class LeaderboardUploader : public engine::Component {
 public:
  static void SubmitScore(const std::string& playerName, int64_t score);
};
