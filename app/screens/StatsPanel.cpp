/*
 * Fills and animates the statistics popup. Opening it refreshes the texts and charts from the game
 * history, the user's record and the preference store, then lets the charts grow in from nothing.
 * Refresh must come before the growth, because the progress step reads the score line's values and
 * best index. The export runs apart from this: it hands the history as CSV text to the platform
 * and reports the outcome in a note, which the next opening hides.
 */
#include "app/screens/StatsPanel.h"

#include <algorithm>

#include "app/audio/AudioSystem.h"
#include "app/screens/GamePanel.h"
#include "app/store/GameHistory.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/ui/Charts.h"
#include "board/Game.h"
#include "board/Res.h"
#include "engine/Accessibility.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "language/Culture.h"
#include "language/LocaleCodes.h"
#include "language/LocalePackage.h"
#include "language/LocalizedText.h"

using engine::Prefs;

namespace {

constexpr const char* kNone = "\u2013";  // no number yet

void Put(engine::TextVisual* label, const std::string& text) {
  if (label) label->text = text;
}

// Whole hours and minutes as the language writes them.
std::string Duration(int64_t seconds) {
  // Odd seconds are dropped, not rounded: 7500 seconds are 125 minutes and read 2 h 5 min, while
  // 59 read 0 min. A negative time counts as zero.
  const int64_t minutes = std::max<int64_t>(seconds, 0) / 60;
  if (minutes < 60) return language::Tr("{0} min", {language::Grouped(minutes)});
  return language::Tr("{0} h {1} min", {language::Grouped(minutes / 60), language::Grouped(minutes % 60)});
}

// The level of a tile's value (2 is level 0).
int LevelOf(int64_t tile) {
  // Counts the halvings down to 1, starting at -1 so that 2 comes out as 0: 8 passes 8, 4 and 2
  // and gives level 2. A tile of 0 or 1 skips the loop and is raised to level 0.
  int level = -1;
  for (int64_t v = tile; v > 1; v >>= 1) ++level;
  return std::max(level, 0);
}

// A layout object's box centre moved to `x` of its parent, kept at its height.
void PlaceX(engine::SceneObject* o, float x) {
  o->SetAnchoredPosition({x, o->AnchoredPosition().y});
}

}  // namespace

StatsFigures StatsFigures::Now() {
  const GameHistory& history = GameHistory::Get();
  const HistoryTotals t = history.Totals();
  const bool played = t.games > 0;
  StatsFigures f;
  f.games = t.games;
  f.seconds = t.seconds;
  // Without games the history's side is -1 whatever its totals hold, so only the stored record can
  // then give a score.
  f.bestScore = std::max(int64_t{GameUser::Instance().bestRecord}, played ? t.bestScore : int64_t{-1});
  f.average = history.AverageOfLast(StatsPanel::kAverageOf);
  const int64_t shown =
      Prefs().HasKey(PrefKeys::HighestBlockValue) ? Prefs().GetInt(PrefKeys::HighestBlockValue, 0) : 0;
  f.highestTile = std::max(t.highestTile, shown);
  f.longestChain = t.longestChain;
  f.moves = t.moves;
  f.powerUps = t.powerUps;
  f.gemsEarned = Prefs().GetInt(PrefKeys::GemsEarned, 0);
  f.gemsSpent = Prefs().GetInt(PrefKeys::GemsSpent, 0);
  f.bestDailyStreak = Prefs().GetInt(PrefKeys::BestClaimStreak, 0);
  return f;
}

void StatsPanel::OnCreated() {
  // Refresh mirrors from these first positions, not from where the tiles stand, so refreshing
  // twice in a right-to-left language does not swing them back.
  for (engine::SceneObject* t : tiles) tileHomes_.push_back(t->AnchoredPosition());
}

void StatsPanel::OnShown() {
  ScreenPopup::OnShown();
  if (exportNote) exportNote->Object()->SetActive(false);
  Refresh();
  GrowIn();
}

void StatsPanel::OnHidden() {
  ScreenPopup::OnHidden();
  // The growth tween calls into this panel, so it ends with the hiding; the next opening starts a
  // new one.
  GetScene().Tweens().Kill(this);
}

void StatsPanel::GrowIn() {
  auto& tweens = GetScene().Tweens();
  tweens.Kill(this);
  // With less motion the charts stand whole from the start.
  if (engine::access::ReduceMotion()) {
    SetProgress(1);
    return;
  }
  // Empties the charts at once, before the tween's first step, as Refresh has just given them
  // their full values.
  SetProgress(0);
  tweens.Value(this, 0, 1, kGrowSeconds, [this](float p) { SetProgress(p); }).SetEase(engine::Ease::OutCubic);
}

void StatsPanel::SetProgress(float p) {
  if (line) line->progress = p;
  if (bars) bars->progress = p;
  if (strip) strip->progress = p;
  // The best's score comes with its point, as the line reaches it.
  if (bestMark && line && line->best >= 0) {
    // The index the line has reached: with 50 scores and p at 0.5 it is 24.5, so a best at index
    // 30 stays clear until p is about 0.61. The small allowance below keeps rounding from hiding a
    // best at the last point when p ends at 1.
    const float shown = p * static_cast<float>(line->values.size() > 0 ? line->values.size() - 1 : 0);
    bestMark->color.a = shown + 0.001f >= static_cast<float>(line->best) ? 1.f : 0.f;
  }
}

void StatsPanel::Refresh() {
  const GameHistory& history = GameHistory::Get();
  const StatsFigures f = StatsFigures::Now();
  const bool rtl = language::IsRightToLeftCode(language::LocalePackage::Get().SelectedCode());

  Put(games, language::Grouped(f.games));
  Put(timePlayed, Duration(f.seconds));
  Put(bestScore, f.bestScore >= 0 ? GamePanel::FormatScore(f.bestScore) : kNone);
  Put(average, f.average ? GamePanel::FormatScore(*f.average) : kNone);
  Put(highestTile, f.highestTile > 0 ? language::Grouped(f.highestTile) : kNone);
  Put(longestChain, f.longestChain > 0 ? language::Grouped(f.longestChain) : kNone);
  Put(gemsEarned, language::Grouped(f.gemsEarned));
  Put(gemsSpent, language::Grouped(f.gemsSpent));
  Put(bestStreak, language::Grouped(f.bestDailyStreak));
  // Read from the right, the first number stands at the right.
  for (size_t i = 0; i < tiles.size() && i < tileHomes_.size(); ++i)
    PlaceX(tiles[i], rtl ? -tileHomes_[i].x : tileHomes_[i].x);

  // The line of the last games' scores, the best marked with its score.
  const ScoreLine scores = history.LastScores(kLineGames);
  if (line) {
    line->values = scores.scores;
    line->best = scores.best;
    line->mirrored = rtl;
  }
  if (lineEmpty) lineEmpty->SetActive(scores.scores.empty());
  if (bestMark) {
    engine::SceneObject* mark = bestMark->Object();
    // The mark needs both a best index of 0 or more and a chart to stand on. The same test guards
    // the lookups below, where a negative best would be cast to a huge index.
    mark->SetActive(scores.best >= 0 && line);
    if (scores.best >= 0 && line) {
      const ui::ChartPoint p = ui::LinePoints(scores.scores, rtl)[static_cast<size_t>(scores.best)];
      const engine::Vec2 size = line->Object()->Size(), at = line->Object()->AnchoredPosition();
      const float half = mark->Size().x * 0.5f;
      // u is a fraction of the chart's width, so taking 0.5 off measures from its centre. The
      // clamp keeps the whole label within the chart: on one 820 wide with a label 240 wide, a
      // best at u = 1 would stand at 410 and is held at 290.
      const float x = std::clamp((p.u - 0.5f) * size.x, -size.x * 0.5f + half, size.x * 0.5f - half);
      const float y = (p.v - 0.5f) * size.y + mark->Size().y * 0.5f + 18;
      mark->SetAnchoredPosition({at.x + x, at.y + y});
      bestMark->text = GamePanel::FormatScore(scores.scores[static_cast<size_t>(scores.best)]);
    }
  }

  // The bars of the highest tiles, each tile's colour, its value under it
  // and its games over it.
  const std::vector<TileBar> tileBars = history.TileBars(kBars);
  std::vector<int64_t> counts;
  for (const TileBar& b : tileBars) counts.push_back(b.games);
  if (bars) {
    bars->values = counts;
    bars->colors.clear();
    for (const TileBar& b : tileBars) bars->colors.push_back(Res::ColorOfLevel(LevelOf(b.tile)));
    bars->mirrored = rtl;
  }
  if (barsEmpty) barsEmpty->SetActive(tileBars.empty());
  const std::vector<ui::BarSlot> slots = ui::BarSlots(counts, rtl);
  const engine::Vec2 barsSize = bars ? bars->Object()->Size() : engine::Vec2{};
  const engine::Vec2 barsAt = bars ? bars->Object()->AnchoredPosition() : engine::Vec2{};
  // Walks the labels, not the bars: those past the last bar are hidden, so labels from a fuller
  // earlier refresh do not linger.
  for (size_t i = 0; i < barTiles.size(); ++i) {
    const bool used = i < slots.size();
    for (engine::TextVisual* label : {barTiles[i], i < barCounts.size() ? barCounts[i] : nullptr}) {
      if (!label) continue;
      label->Object()->SetActive(used);
      if (used) PlaceX(label->Object(), barsAt.x + (slots[i].center - 0.5f) * barsSize.x);
    }
    if (!used) continue;
    barTiles[i]->text = Game::FormatNumber(tileBars[i].tile);
    if (i < barCounts.size()) {
      engine::SceneObject* c = barCounts[i]->Object();
      // The count rides 4 above the top of its bar, so its height follows the data. For a chart
      // 140 high and a label 30 high, a bar of height 0.5 puts the label's centre 19 above the
      // chart's middle.
      c->SetAnchoredPosition(
          {c->AnchoredPosition().x, barsAt.y + (slots[i].height - 0.5f) * barsSize.y + c->Size().y * 0.5f + 4});
      barCounts[i]->text = language::Grouped(tileBars[i].games);
    }
  }

  // The last 30 days, today at the end; the dates of its two ends under it.
  const engine::CivilTime today = engine::WallClock::LocalNow();
  if (strip) {
    strip->counts = history.Activity(today, kDays);
    strip->mirrored = rtl;
  }
  const int64_t dayTicks = engine::WallClock::kTicksPerSecond * 86400;
  // Today is one of the 30 days, so the first lies 29 back: 30 June gives 1 June. Stepping in
  // ticks from the bare date carries over month and year ends.
  const engine::CivilTime first = engine::WallClock::CivilFromTicks(
      engine::WallClock::TicksFromCivil({today.year, today.month, today.day}) - (kDays - 1) * dayTicks);
  Put(stripFirst, language::ShortDate(first));
  Put(stripLast, language::ShortDate(today));
  // Each at its end of the strip, read from that end: the first day's at
  // the right for a right-to-left language.
  if (stripFirst && stripLast) {
    // Only the distance is taken from the label, since an earlier refresh may have left it on
    // either side; the side then comes from the direction alone.
    const float x = std::abs(stripFirst->Object()->AnchoredPosition().x);
    PlaceX(stripFirst->Object(), rtl ? x : -x);
    PlaceX(stripLast->Object(), rtl ? -x : x);
    stripFirst->align = rtl ? engine::TextAlign::Right : engine::TextAlign::Left;
    stripLast->align = rtl ? engine::TextAlign::Left : engine::TextAlign::Right;
  }
}

void StatsPanel::OnExport() {
  if (!Showing()) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  platform::Platform* machine = GetScene().GetPlatform();
  if (!machine) return;
  const platform::Platform::Exported done = machine->ExportFile(GameHistory::kExportName, GameHistory::Get().ToCsv());
  // A failed export leaves the destination of the last good one in place.
  if (done.ok) {
    exportedTo_ = done.downloaded ? std::string("download") : done.path;
    engine::Log::Info("The history was exported: " + exportedTo_);
  } else {
    engine::Log::Warning("The history could not be exported: " + done.error);
  }
  if (!exportNote) return;
  exportNote->Object()->SetActive(true);
  const std::string file = GameHistory::kExportName;
  language::Localize(exportNote,
                     !done.ok          ? "The history could not be exported."
                     : done.downloaded ? "{0} downloaded"
                                       : "{0} saved in the game's folder",
                     {file});
}
