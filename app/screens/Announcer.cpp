/*
 * Puts what happens on screen into words for a player who listens. While active, each frame
 * compares the screens, power-up counts, chain, power-up mode, focused cell and end of the game
 * with what was remembered from the last look, and passes the changes worth hearing to Say.
 * Screens are watched before the board, because showing the game screen clears the remembered
 * counts that the board pass then reads out.
 */
#include "app/screens/Announcer.h"

#include <algorithm>

#include "app/screens/GamePanel.h"
#include "app/store/GameUser.h"
#include "app/ui/FocusNavigator.h"
#include "board/BoardFocus.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "economy/RewardInventory.h"
#include "engine/Scene.h"
#include "language/LocalizedText.h"

using language::Tr;

namespace {

// The screens by the name of their object, with what they are called.
const std::pair<const char*, const char*> kScreens[] = {
    {"LoadingScreen", "Loading"},
    {"MenuPanel", "Home"},
    {"GamePanel", "Game"},
    {"PausePanel", "Paused"},
    {"RevivePanel", "Revive offer"},
    {"PassPanel", "Result"},
    {"SettingPanel", "Settings"},
    {"AccessibilityOptions", "Accessibility"},
    {"ResetConfirm", "Reset progress?"},
    {"RatePanel", "Rate us"},
    {"DailyOffer", "Daily reward"},
    {"SocialShareManager", "Shop"},
    {"LeaderboardPanel", "Leaderboard"},
    {"ProfilePanel", "Profile"},
    {"StatsPanel", "Statistics"},
    {"DigitPanel", "Big blocks"},
    {"BonusPanel", "New block bonus"},
    {"LevelUpPanel", "Level up"},
    {"RewardPopup", "A gift"},
};

std::string Value(int64_t v) { return Game::FormatNumber(v); }

std::string Score(int64_t v) { return Game::FormatScore(v); }

}  // namespace

void Announcer::OnStarted() {
  // Screens not found now are left out and not watched later. Each starts as not shown, so one
  // already visible is announced on the first look.
  for (const auto& [name, key] : kScreens)
    if (engine::SceneObject* o = GetScene().Root()->Find(name, true)) screens_.push_back({o, key, false});
}

void Announcer::Say(const std::string& text) {
  if (text.empty()) return;
  said_.push_back(text);
  // Keeps the latest 50 lines, dropping the oldest. Lines are recorded even when the platform is
  // not following and nothing is spoken.
  if (said_.size() > 50) said_.erase(said_.begin());
  if (platform::Platform* machine = GetScene().GetPlatform(); machine && machine->FollowsAccessibility())
    machine->Announce(text);
}

void Announcer::OnFrame() {
  platform::Platform* machine = GetScene().GetPlatform();
  if (!always && !(machine && machine->FollowsAccessibility())) return;
  WatchScreens();
  WatchBoard();
}

void Announcer::WatchScreens() {
  for (Screen& s : screens_) {
    const bool shown = s.object->ActiveInHierarchy();
    if (shown == s.shown) continue;
    // Hiding is remembered too, though not spoken, so that the screen is announced again when it
    // returns.
    s.shown = shown;
    if (!shown) continue;
    std::string line = Tr(s.key);
    if (s.key == std::string("Result")) {
      if (const GamePanel* game = GamePanel::Current()) {
        // A game that beats the stored record counts as the best at once: score 1200 against a
        // record of 1000 gives 1200.
        const int64_t best = std::max(GameUser::Instance().bestRecord, game->targetScore);
        line += ". " + Tr("Score {0}. Best {1}", {Score(game->targetScore), Score(best)});
      }
    }
    // No count of zero or more equals -1, so WatchBoard sees a change and reads all three.
    if (s.key == std::string("Game")) counts_[0] = counts_[1] = counts_[2] = -1;  // said with the screen
    Say(line);
  }
}

void Announcer::WatchBoard() {
  Game* game = Game::main;
  const GamePanel* panel = GamePanel::Current();
  if (!game || !panel || !panel->Object()->ActiveInHierarchy() || game->dots.empty()) return;

  // The power-up counts, when the screen opens and when one changes.
  if (const RewardInventory* stocks = RewardInventory::instance) {
    const int now[3] = {stocks->tipLightCount(), stocks->tipRemoveCount(), stocks->tipUndoCount()};
    if (!std::equal(now, now + 3, counts_)) {
      std::copy(now, now + 3, counts_);
      Say(Tr("Hints {0}, hammers {1}, undos {2}",
             {std::to_string(now[0]), std::to_string(now[1]), std::to_string(now[2])}));
    }
  }

  // The chain as it grows or is cut back; its merge.
  std::vector<int64_t> chain;
  for (const Line* line : game->linkLines)
    if (!line->linkDots.empty())
      if (const Dot* d = line->linkDots[0]->GetComponent<Dot>()) chain.push_back(d->number);
  if (chain != chain_) {
    if (!chain.empty()) {
      std::string text;
      for (int64_t v : chain) text += (text.empty() ? "" : ", ") + Value(v);
      Say(text);
      // The last line's first tile is the head. It is kept because a merge empties the lines, and
      // its new value can then be read only from here. With 2, 2, 4 linked, a head that now reads
      // 8 means a merge; one still at 4 means the chain was dropped.
      if (const Line* last = game->linkLines.back(); !last->linkDots.empty()) {
        head_ = last->linkDots[0]->GetComponent<Dot>();
        headChain_ = chain.size();
      }
    } else if (headChain_ >= 2 && head_ && head_->Object()->ActiveInHierarchy() && !chain_.empty() &&
               head_->number != chain_.back()) {
      // The head took its new value: the chain merged.
      Say(Tr("Merged into {0}. Score {1}", {Value(head_->number), Score(panel->targetScore)}));
    }
    // The head is forgotten as soon as the chain is seen empty, so its new value must be in place
    // by that frame to be announced.
    if (chain.empty()) {
      head_ = nullptr;
      headChain_ = 0;
    }
    chain_ = std::move(chain);
  }

  // The power-up modes.
  const int tip = static_cast<int>(game->tipStatus);
  if (tip != tipStatus_) {
    tipStatus_ = tip;
    if (game->tipStatus == TIPSTATUS::REMOVE) Say(Tr("Tap a tile to smash it"));
    if (game->tipStatus == TIPSTATUS::LIGHT)
      Say(Tr("{0} tiles can merge", {std::to_string(rules::HintCells(game->Grid()).size())}));
  }

  // The focused cell, when it moves without changing the chain.
  if (const auto* nav = ui::FocusNavigator::Current(); nav && nav->RingShown()) {
    if (const auto* focus = game->Object()->GetComponent<BoardFocus>(); focus && focus->Focused()) {
      const std::pair<int, int> cell{focus->column, focus->row};
      if (cell != cell_) {
        // Remembered even while a chain is being linked, when the chain's own line is spoken
        // instead; the cell is not described afterwards until the focus moves.
        cell_ = cell;
        if (game->linkLines.empty()) Say(focus->Describe());
      }
    }
  }

  // The end of a game.
  const bool ending = game->IsEnding();
  // Spoken once, as the ending begins; ending_ falls back to false when play resumes, ready for
  // the next one.
  if (ending && !ending_) Say(Tr("No moves left"));
  ending_ = ending;
}
