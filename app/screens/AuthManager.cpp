/*
 * Fills the profile labels from the preference store and the balance. AuthSet handles identity: it
 * reads the stored id, or goes through AssignGuestID to get one, then applies the avatar. Score,
 * highest block and rank are read again on each frame, while coins arrive through a balance
 * handler held from OnCreated to OnDestroyed. Labels are checked for null before each write.
 */
#include "app/screens/AuthManager.h"

#include "app/store/PrefKeys.h"
#include "economy/Balance.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"
#include "language/Culture.h"
#include "online/LeaderboardForms.h"
#include "online/PlayerIdentity.h"

using engine::Prefs;

namespace {
constexpr const char* kNoId = "Guest_Not_Found";
}

int AuthManager::CalculateGlobalRank(int64_t playerScore, int64_t maxPossibleScore, int totalPlayers) {
  return identity::CalculateGlobalRank(playerScore, maxPossibleScore, totalPlayers);
}

// A name of 16 characters stays whole; one of 17 becomes 19, dots included.
std::string AuthManager::ShortenedName(const std::string& name) {
  if (leaderboardforms::Characters(name) <= 16) return name;
  return leaderboardforms::FirstCharacters(name, 16) + "...";
}

std::string AuthManager::DisplayName() {
  const std::string nickname = Prefs().GetString(PrefKeys::Nickname, "");
  if (!nickname.empty()) return nickname;
  return Prefs().GetString(PrefKeys::UserID, kNoId);
}

void AuthManager::AuthSet() {
  if (Prefs().HasKey(PrefKeys::UserID)) {
    if (guestIDTextBottom) guestIDTextBottom->text = Prefs().GetString(PrefKeys::UserID, kNoId);
    if (guestIDText) guestIDText->text = ShortenedName(DisplayName());
  } else {
    AssignGuestID();
  }
  // The stored index may not fit the list, so its range and the entry are checked; otherwise the
  // picture stays as it was.
  if (Prefs().HasKey(PrefKeys::SelectedAvatarIndex) && profileBackground) {
    const int i = Prefs().GetInt(PrefKeys::SelectedAvatarIndex, 0);
    if (i >= 0 && i < static_cast<int>(avatarImageList.size()) && avatarImageList[static_cast<size_t>(i)])
      profileBackground->sprite = avatarImageList[static_cast<size_t>(i)]->sprite;
  }
}

void AuthManager::AssignGuestID() {
  identity::EnsureGuestId();
  const std::string id = Prefs().GetString(PrefKeys::UserID, kNoId);
  if (guestIDTextBottom) guestIDTextBottom->text = id;
  // The design shows the id here, shortened, even when a nickname is set.
  if (guestIDText) guestIDText->text = ShortenedName(id);
}

void AuthManager::OnCreated() {
  // The handler captures this, so OnDestroyed has to remove it.
  balanceHandler_ = Balance::Changed().Add([this](int coins) { ShowCoins(coins); });
}

void AuthManager::OnDestroyed() {
  Balance::Changed().Remove(balanceHandler_);
}

void AuthManager::ShowCoins(int coins) {
  if (DiamondCountText) DiamondCountText->text = language::Grouped(coins);
}

void AuthManager::OnShown() {
  // The handler hears only changes, so the label gets its first value here.
  ShowCoins(Balance::ShownCoins());
}

void AuthManager::OnFrame() {
  const int score = Prefs().GetInt(PrefKeys::CurrentScore, 0);
  if (BestScore) BestScore->text = language::Grouped(score);
  if (HighestScore) HighestScore->text = language::Grouped(Prefs().GetInt(PrefKeys::HighestBlockValue, 2));
  const int rank = CalculateGlobalRank(score, kMaxPossibleScore, kTotalPlayers);
  // Written (and the store flushed) when it changes, not on every frame.
  if (!Prefs().HasKey(PrefKeys::GlobalRank) || Prefs().GetInt(PrefKeys::GlobalRank, 0) != rank) {
    // The HasKey test gets the first rank stored even when it equals the default 0.
    Prefs().SetInt(PrefKeys::GlobalRank, rank);
    Prefs().Save();
  }
  if (GlobalRank) GlobalRank->text = language::Grouped(rank);
}
