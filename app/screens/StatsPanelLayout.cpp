/*
 * Builds the hidden statistics popup: a card with nine number tiles, a score line, a bar chart, a
 * strip of days and an export button. The pieces that change are stored in the StatsPanel
 * component, which later fills the empty texts and moves the mark, the bar labels and the dates.
 * The card's blocks are stacked by fixed offsets from its top, so changing one height or position
 * calls for checking the blocks below it. The finished panel is handed to the UIManager and its
 * object returned.
 */
#include "app/screens/StatsPanelLayout.h"

#include <string>

#include "app/screens/StatsPanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Charts.h"
#include "app/ui/Layout.h"
#include "engine/Resources.h"
#include "engine/Visuals.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using engine::TextAlign;
using ui::Child;
using ui::Image;
using ui::RoomChild;
using ui::Text;

namespace {

constexpr Color kSoft{0.78f, 0.83f, 1.f, 0.9f};
constexpr Color kGold{1.f, 0.86f, 0.36f, 1};
// The number tiles: three columns, three rows under the ribbon.
constexpr float kTileX = 296, kTileTop = -236, kTileStep = 124;
// Steps of 296 and 124 leave gaps of 6 and 12 between tiles. The third row is centred at -484 and
// ends at -540, just above the line's caption, whose box starts at -558.
constexpr engine::Vec2 kTileSize{290, 112};
// The charts' blocks, each a caption over its panel (from the card's top).
constexpr float kLineCaptionY = -580, kLinePanelY = -740;
// The panel is taller than the chart to hold the best score's mark. The chart's top lies at -655;
// a mark over a point there is centred 136 above the chart's middle and reaches up to -601, just
// inside the panel's top at -600.
constexpr float kLinePanelHeight = 280, kLineHeight = 200;
constexpr float kBarsCaptionY = -906, kBarsPanelY = -1051;
constexpr float kStripCaptionY = -1202, kStripPanelY = -1287;
constexpr float kPanelWidth = 860, kChartWidth = 820, kDateWidth = 260;

// A number tile: its caption over its value.
engine::TextVisual* NumberTile(SceneObject* box, StatsPanel* panel, const char* name, const char* caption, int index) {
  // Column and row come from whole-number arithmetic before the cast: index 5 is column 2, row 1,
  // so it stands at x 296 and y -360.
  const float x = static_cast<float>(index % 3 - 1) * kTileX;
  const float y = kTileTop - static_cast<float>(index / 3) * kTileStep;
  SceneObject* tile = Child(box, name, {0.5f, 1.f}, {x, y}, kTileSize);
  Image(tile, "stat_tile");
  auto* cap = Text(Child(tile, "Caption", {0.5f, 0.5f}, {0, 24}, {266, 50}), caption, 24, kSoft);
  cap->wrap = true;
  auto* value = Text(Child(tile, "Value", {0.5f, 0.5f}, {0, -24}, {266, 48}), "0", 44, Color::White());
  // Registers the tile for mirroring; one left out here would keep its place while the others swap
  // sides.
  panel->tiles.push_back(tile);
  return value;
}

// A chart's caption, from the start of the reading direction.
void Caption(SceneObject* box, const char* name, const char* text, float y) {
  auto* t = Text(Child(box, name, {0.5f, 1.f}, {0, y}, {kPanelWidth - 40, 44}), text, 30, kSoft);
  t->align = TextAlign::Left;
}

// Starts out visible in itself; Refresh then shows it only while its chart has nothing to draw.
SceneObject* EmptyNote(SceneObject* box, const char* name, float y) {
  SceneObject* note = Child(box, name, {0.5f, 1.f}, {0, y}, {kChartWidth, 60});
  Text(note, "No games yet", 34, kSoft, false);
  return note;
}

}  // namespace

SceneObject* BuildStatsPanel(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"dim", "dialog_tall", "dialog_ribbon", "btn_round", "icon_close", "stat_tile",
                             "chart_panel", "strip_panel", "btn_pill_blue"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "StatsPanel");
  // Switched off before the pieces are added, so none of them shows while the screen is being
  // built.
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<StatsPanel>();

  Image(ui::WindowChild(panelObj, "StatsDim"), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;
  SceneObject* box = Child(panelObj, "StatsBox", {0.5f, 0.5f}, {0, -30}, {960, 1640});
  Image(box, "dialog_tall");
  box->SetLocalScale(engine::Vec3::One(PopupController::kClosedScale));
  panel->popupChild = box;

  SceneObject* ribbon = Child(box, "StatsRibbon", {0.5f, 1.f}, {0, -10}, {760, 200});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "StatsTitle"), "STATISTICS", 72, Color::White());
  ui::RoundButton(box, "StatsCloseButton", {1.f, 1.f}, {-50, -40}, 130, "icon_close", [panel] { panel->OnClose(); });

  // The numbers, in reading order.
  panel->games = NumberTile(box, panel, "StatsGames", "GAMES", 0);
  panel->timePlayed = NumberTile(box, panel, "StatsTime", "TIME PLAYED", 1);
  panel->bestScore = NumberTile(box, panel, "StatsBest", "BEST SCORE", 2);
  panel->average = NumberTile(box, panel, "StatsAverage", "LAST 10 AVERAGE", 3);
  panel->highestTile = NumberTile(box, panel, "StatsHighest", "HIGHEST TILE", 4);
  panel->longestChain = NumberTile(box, panel, "StatsChain", "LONGEST CHAIN", 5);
  panel->gemsEarned = NumberTile(box, panel, "StatsEarned", "DIAMONDS EARNED", 6);
  panel->gemsSpent = NumberTile(box, panel, "StatsSpent", "DIAMONDS SPENT", 7);
  panel->bestStreak = NumberTile(box, panel, "StatsStreak", "BEST DAILY STREAK", 8);

  // The last games' scores.
  Caption(box, "StatsLineCaption", "LAST 50 GAMES", kLineCaptionY);
  Image(Child(box, "StatsLinePanel", {0.5f, 1.f}, {0, kLinePanelY}, {kPanelWidth, kLinePanelHeight}), "chart_panel");
  panel->line = Child(box, "StatsLine", {0.5f, 1.f}, {0, kLinePanelY - 15}, {kChartWidth, kLineHeight})
                    ->AddComponent<ui::LineChart>();
  // Refresh adds its offset to the line's own anchored position, so the mark must keep the same
  // parent and anchor as the line.
  panel->bestMark = Text(Child(box, "StatsBestMark", {0.5f, 1.f}, {0, kLinePanelY}, {240, 36}), "", 28, kGold);
  panel->lineEmpty = EmptyNote(box, "StatsLineEmpty", kLinePanelY);

  // The games by their highest tile.
  Caption(box, "StatsBarsCaption", "GAMES BY HIGHEST TILE", kBarsCaptionY);
  Image(Child(box, "StatsBarsPanel", {0.5f, 1.f}, {0, kBarsPanelY}, {kPanelWidth, 250}), "chart_panel");
  constexpr float kBarsY = kBarsPanelY - 3, kBarsHeight = 140;
  panel->bars =
      Child(box, "StatsBars", {0.5f, 1.f}, {0, kBarsY}, {kChartWidth, kBarsHeight})->AddComponent<ui::BarChart>();
  // Eight bars share a width of 820, so a slot is 102.5 wide and a label 94.5, which leaves 8
  // between labels in neighbouring slots.
  const float slot = kChartWidth / static_cast<float>(StatsPanel::kBars);
  // One pair of labels for each bar Refresh asks the history for, as both go by kBars. They start
  // at x 0; Refresh spreads them over the slots and hides the spare ones.
  for (size_t i = 0; i < StatsPanel::kBars; ++i) {
    const std::string n = std::to_string(i + 1);
    panel->barTiles.push_back(Text(
        Child(box, ("StatsBarTile" + n).c_str(), {0.5f, 1.f}, {0, kBarsY - kBarsHeight * 0.5f - 26}, {slot - 8, 34}),
        "", 28, Color::White()));
    panel->barCounts.push_back(Text(Child(box, ("StatsBarGames" + n).c_str(), {0.5f, 1.f}, {0, kBarsY}, {slot - 8, 30}),
                                    "", 24, kSoft, false));
  }
  panel->barsEmpty = EmptyNote(box, "StatsBarsEmpty", kBarsPanelY);

  // The last days, today at the end.
  Caption(box, "StatsDaysCaption", "LAST 30 DAYS", kStripCaptionY);
  Image(Child(box, "StatsDaysPanel", {0.5f, 1.f}, {0, kStripPanelY}, {kPanelWidth, 130}), "strip_panel");
  panel->strip =
      Child(box, "StatsDays", {0.5f, 1.f}, {0, kStripPanelY + 17}, {kChartWidth, 52})->AddComponent<ui::DayStrip>();
  // Each date from its end of the strip.
  constexpr float kDateX = (kChartWidth - kDateWidth) * 0.5f;
  // kDateX is 280, so a box 260 wide ends at 410, exactly at the edge of the strip. Refresh reads
  // this distance back to swap the two dates for a right-to-left language.
  panel->stripFirst = Text(Child(box, "StatsDaysFirst", {0.5f, 1.f}, {-kDateX, kStripPanelY - 38}, {kDateWidth, 32}),
                           "", 24, kSoft, false);
  panel->stripFirst->align = TextAlign::Left;
  panel->stripLast = Text(Child(box, "StatsDaysLast", {0.5f, 1.f}, {kDateX, kStripPanelY - 38}, {kDateWidth, 32}), "",
                          24, kGold, false);
  panel->stripLast->align = TextAlign::Right;

  // The export, and what it did.
  ui::PillButton(box, "StatsExportButton", {0.5f, 0.f}, {0, 100}, 400, "btn_pill_blue", "EXPORT",
                 [panel] { panel->OnExport(); });
  SceneObject* note = Child(box, "StatsExportNote", {0.5f, 0.f}, {0, 196}, {820, 44});
  panel->exportNote = Text(note, "", 28, {0.55f, 1.f, 0.6f, 1}, false);
  note->SetActive(false);

  root->statsPanel = panel;
  return panelObj;
}

}  // namespace screens
