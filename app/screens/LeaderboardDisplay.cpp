/*
 * Fills the leaderboard's rows from the service, from entries kept earlier, or from made-up local
 * rows. An opening without kept entries uploads the score, then loads the board, while a timer
 * stands ready to show local rows if neither has led to any. Both kinds of rows go through
 * CreateRows, and shown_ records which kind is up, so the timer and the retries know whether to
 * act. A failed or empty load shows what is at hand and starts a retry, which loads again.
 */
#include "app/screens/LeaderboardDisplay.h"

#include <algorithm>
#include <set>

#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/LocaleDropdown.h"
#include "language/LocalizedText.h"
#include "online/LeaderboardForms.h"
#include "online/PlayerIdentity.h"

using engine::Prefs;
namespace forms = leaderboardforms;

void LeaderBoardRowUI::ShowMedal(int rank) {
  if (!medal) return;
  static constexpr engine::Color kMedals[3] = {
      {1.f, 0.80f, 0.22f, 1}, {0.80f, 0.84f, 0.92f, 1}, {0.86f, 0.55f, 0.30f, 1}};
  medal->Object()->SetActive(rank >= 1 && rank <= 3);
  if (rank >= 1 && rank <= 3) medal->color = kMedals[rank - 1];
}

// Callbacks and the uploads' follow-ups hold a weak pointer to self_, not the component itself.
// Once the component is gone, lock() gives null and the answer is ignored.
LeaderboardDisplay::LeaderboardDisplay() : self_(std::make_shared<LeaderboardDisplay*>(this)) {}

std::string LeaderboardDisplay::GetCurrentUsername() { return identity::CurrentUsername(); }

std::string LeaderboardDisplay::RandomBlock() {
  const int i = engine::Random::Range(0, static_cast<int>(forms::kRandomBlocks.size()));
  return forms::BlockForm(forms::kRandomBlocks[static_cast<size_t>(i)]);
}

// Keeps entries only and draws nothing. An empty answer or a failure leaves cachedEntries as it
// was, so an opening that finds it empty goes through the upload and load.
void LeaderboardDisplay::PreloadLeaderboard() {
  LeaderboardClient* client = LeaderboardClient::Current();
  if (!client || !client->Configured()) return;
  std::weak_ptr<LeaderboardDisplay*> weak = self_;
  client->GetEntries(
      [weak](const std::vector<LeaderboardEntry>& entries) {
        auto self = weak.lock();
        if (!self || entries.empty()) return;
        (*self)->cachedEntries = entries;
        engine::Log::Info("Leaderboard preloaded in background.");
      },
      [](const std::string&) { engine::Log::Warning("Preload failed, will retry when opened."); });
}

// Starts afresh with shown_ at Nothing, because FallBackWhenSlow acts only in that state. Kept
// entries end the opening early: they are drawn with no upload and no fetch.
void LeaderboardDisplay::OnShown() {
  loads = 0;
  shown_ = Shown::Nothing;
  if (!cachedEntries.empty()) {
    HideLoading();
    DisplayEntries(cachedEntries, GetCurrentUsername());
    return;
  }
  if (loadingText) {
    loadingText->text = language::Tr("Loading...");
    loadingText->Object()->SetActive(true);
  }
  if (Prefs().GetInt(PrefKeys::LeaderboardOpened, 0) == 0) {
    if (firstTimePopup) firstTimePopup->SetActive(true);
    // Stored when the popup is shown, not when it is confirmed, so leaving without pressing the
    // button still counts as the first opening.
    Prefs().SetInt(PrefKeys::LeaderboardOpened, 1);
    Prefs().Save();
  }
  LeaderboardClient* client = LeaderboardClient::Current();
  const int64_t score = Prefs().GetInt(PrefKeys::CurrentScore, 0);
  if (client && !client->Configured()) {
    // No service to ask: the local rows, at once and for good.
    HideLoading();
    ShowLocalFallback(GetCurrentUsername());
    return;
  }
  if (!client) {
    LoadLeaderboard();
    return;
  }
  // Started before the upload, so the two seconds cover the upload and the fetch together.
  StartRoutine(FallBackWhenSlow());
  // Loading follows the upload whichever way it ends.
  std::weak_ptr<LeaderboardDisplay*> weak = self_;
  auto thenLoad = [weak] {
    if (auto self = weak.lock()) (*self)->LoadLeaderboard();
  };
  client->UploadEntry(
      GetCurrentUsername(), score, [thenLoad](bool) { thenLoad(); }, [thenLoad](const std::string&) { thenLoad(); });
}

void LeaderboardDisplay::UploadThenReload(const std::string& playerName, int64_t score) {
  LeaderboardClient* client = LeaderboardClient::Current();
  if (!client) {
    engine::Log::Error("Failed to upload score.");
    return;
  }
  // Without a service there is nothing to send or fetch again: the local
  // rows stand.
  if (!client->Configured()) return;
  std::weak_ptr<LeaderboardDisplay*> weak = self_;
  auto reload = [weak] {
    if (auto self = weak.lock()) (*self)->LoadLeaderboard();
  };
  client->UploadEntry(
      playerName, score,
      [reload](bool) {
        engine::Log::Info("Score uploaded!");
        reload();
      },
      [reload](const std::string&) {
        engine::Log::Error("Failed to upload score.");
        reload();
      });
}

// Lets go of the pending retry's handle, so it does not hold back StartRetry at the next opening.
void LeaderboardDisplay::OnHidden() { retry_ = {}; }

engine::Routine LeaderboardDisplay::FallBackWhenSlow() {
  co_await engine::WaitRealtime(kFallbackSeconds);
  // Entries or local rows are already up, put there by an answer or a failure within the wait.
  if (shown_ != Shown::Nothing) co_return;
  HideLoading();
  ShowWhatIsHere(GetCurrentUsername());
}

// Local rows that already show are left alone, since ShowLocalFallback draws new names and scores
// and the list would change with each failed retry.
void LeaderboardDisplay::ShowWhatIsHere(const std::string& currentUser) {
  if (!cachedEntries.empty())
    DisplayEntries(cachedEntries, currentUser);
  else if (shown_ != Shown::LocalRows)
    ShowLocalFallback(currentUser);
}

// Kept entries, rows and shown_ are reset together; entries left behind would make OnShown draw
// them and skip the load.
void LeaderboardDisplay::ForgetEntries() {
  cachedEntries.clear();
  ClearRows();
  shown_ = Shown::Nothing;
}

void LeaderboardDisplay::HideLoading() {
  if (loadingText) loadingText->Object()->SetActive(false);
}

void LeaderboardDisplay::LoadLeaderboard() {
  ++loads;
  const std::string user = GetCurrentUsername();
  std::weak_ptr<LeaderboardDisplay*> weak = self_;
  LeaderboardClient* client = LeaderboardClient::Current();
  // Serves both a missing client and an error from the service. The user name is captured by
  // value, so the rows are marked for the player who was current when the load began.
  auto failed = [weak, user](const std::string& message) {
    auto self = weak.lock();
    if (!self) return;
    LeaderboardDisplay* d = *self;
    d->HideLoading();
    engine::Log::Error("\xE2\x9D\x8C Failed to load leaderboard: " + message);
    d->ShowWhatIsHere(user);
    d->StartRetry();
  };
  if (!client) {
    failed("no leaderboard client");
    return;
  }
  client->GetEntries(
      [weak, user](const std::vector<LeaderboardEntry>& entries) {
        auto self = weak.lock();
        if (!self) return;
        LeaderboardDisplay* d = *self;
        d->HideLoading();
        // Only a list with entries replaces the kept one; an empty answer leaves cachedEntries
        // untouched and counts as a reason to retry.
        if (!entries.empty()) {
          d->cachedEntries = entries;
          d->DisplayEntries(entries, user);
          return;
        }
        engine::Log::Warning("\xE2\x9A\xA0 Leaderboard empty, retrying...");
        d->StartRetry();
        if (d->shown_ != Shown::LocalRows) d->ShowLocalFallback(user);
      },
      failed);
}

void LeaderboardDisplay::StartRetry() {
  // Retries run only while the screen is open, and one at a time: a load
  // answered while a retry waits does not start a second one.
  if (!IsActiveAndEnabled() || retry_.Running()) return;
  retry_ = StartRoutine(Retry());
}

engine::Routine LeaderboardDisplay::Retry() {
  co_await engine::Wait(kRetrySeconds);
  // Cleared before the load, because LoadLeaderboard can fail at once when there is no client.
  // StartRetry would then find this routine still running and refuse, and the retries would end.
  retry_ = {};
  LoadLeaderboard();
}

void LeaderboardDisplay::ClearRows() {
  if (!contentParent) return;
  // Walking by index works because destroyed rows remain children until the frame ends, so the
  // count does not shrink inside the loop.
  for (size_t i = 0; i < contentParent->ChildCount(); ++i) {
    engine::SceneObject* row = contentParent->Child(i);
    // Gone at the end of the frame; hidden now, so the new rows lay out alone.
    row->SetActive(false);
    row->Destroy();
  }
}

// The first entry of a name wins and later ones are dropped. The player's own score is read from
// the preferences instead of the entry, which is why the list is sorted again here: listed with
// 500 but holding 1200 locally, the player moves above someone with 900.
void LeaderboardDisplay::DisplayEntries(const std::vector<LeaderboardEntry>& entries, const std::string& currentUser) {
  ClearRows();
  std::set<std::string> seen;
  const int64_t own = Prefs().GetInt(PrefKeys::CurrentScore, 0);
  std::vector<DisplayEntry> rows;
  for (const LeaderboardEntry& e : entries) {
    if (!seen.insert(e.userName).second) continue;
    const bool mine = e.userName == currentUser;
    rows.push_back({e.userName, mine ? own : e.score, ""});
  }
  // Stable, so equal scores keep the order in which the service sent them.
  std::stable_sort(rows.begin(), rows.end(), [](const DisplayEntry& a, const DisplayEntry& b) { return a.Score > b.Score; });
  // The entries supply no block text here: the player's comes from the preferences and the others'
  // are drawn at random on each call.
  for (DisplayEntry& r : rows)
    r.BlockFormatted = r.Username == currentUser ? Prefs().GetString(PrefKeys::HighestBlockFormatted, "0") : RandomBlock();
  CreateRows(rows, currentUser);
  shown_ = Shown::Entries;
}

void LeaderboardDisplay::ShowLocalFallback(const std::string& currentUser) {
  ClearRows();
  std::vector<DisplayEntry> rows;
  rows.push_back({currentUser, Prefs().GetInt(PrefKeys::CurrentScore, 0),
                  Prefs().GetString(PrefKeys::HighestBlockFormatted, "0")});
  // Makes ten rows with the player's. A player above 2000 comes first and one below 500 comes
  // last; on a tie the player stays ahead, having been added first to a stable sort.
  for (int i = 0; i < kFallbackRows; ++i) {
    DisplayEntry e;
    e.Username = "Guest_" + std::to_string(engine::Random::Range(1000, 9999));
    e.Score = engine::Random::Range(500, 2000);
    e.BlockFormatted = RandomBlock();
    rows.push_back(e);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const DisplayEntry& a, const DisplayEntry& b) { return a.Score > b.Score; });
  CreateRows(rows, currentUser);
  shown_ = Shown::LocalRows;
}

void LeaderboardDisplay::CreateRows(const std::vector<DisplayEntry>& rows, const std::string& currentUser) {
  if (!contentParent) return;
  int k = 0;
  for (const DisplayEntry& e : rows) {
    // Counted before a row can be skipped, so a rank is the place in the sorted list even if a
    // template yields nothing. Equal scores get successive ranks.
    ++k;
    const bool mine = e.Username == currentUser;
    const RowTemplate& make = mine ? highlightedRowTemplate : rowTemplate;
    engine::SceneObject* row = make ? make(contentParent) : nullptr;
    if (!row) continue;
    auto* ui = row->GetComponent<LeaderBoardRowUI>();
    if (!ui) {
      engine::Log::Warning("A leaderboard row template has no LeaderBoardRowUI; its texts stay empty.");
      continue;
    }
    if (ui->rankText) ui->rankText->text = std::to_string(k);
    if (ui->nameText) ui->nameText->text = forms::ShortenedName(e.Username);
    if (ui->blockText) ui->blockText->text = e.BlockFormatted;
    if (ui->scoreText) ui->scoreText->text = forms::ScoreForm(e.Score);
    ui->highlighted = mine;
    ui->ShowMedal(k);
    // A row built after the language's look was applied takes it too, so
    // a right-to-left name keeps under its heading.
    LocaleDropdown::ApplyTextLook(row);
  }
}

std::vector<LeaderboardDisplay::ShownRow> LeaderboardDisplay::ShownRows() const {
  std::vector<ShownRow> out;
  if (!contentParent) return out;
  for (size_t i = 0; i < contentParent->ChildCount(); ++i) {
    engine::SceneObject* row = contentParent->Child(i);
    // Rows cleared in this frame are still children, so without this check the old list would be
    // reported along with the new one.
    if (!row->ActiveSelf() || row->Destroying()) continue;
    auto* ui = row->GetComponent<LeaderBoardRowUI>();
    if (!ui) continue;
    auto text = [](engine::TextVisual* t) { return t ? t->text : std::string(); };
    out.push_back({text(ui->rankText), text(ui->nameText), text(ui->blockText), text(ui->scoreText),
                   ui->highlighted});
  }
  return out;
}

// Its callbacks only log and capture nothing, so unlike UploadThenReload they need no weak
// pointer.
void LeaderboardUploader::SubmitScore(const std::string& playerName, int64_t score) {
  LeaderboardClient* client = LeaderboardClient::Current();
  if (!client) {
    engine::Log::Error("Failed to upload score.");
    return;
  }
  if (!client->Configured()) return;  // nowhere to send it: said once at the start
  client->UploadEntry(
      playerName, score, [](bool) { engine::Log::Info("Score uploaded!"); },
      [](const std::string&) { engine::Log::Error("Failed to upload score."); });
}
