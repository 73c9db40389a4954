/*
 * Takes JSON snapshots of the running game, one function for each section of the state dump, and
 * hands these functions to StateDump under their section names. A snapshot is read afresh from the
 * scene, the board, the panels and the stored player data when its function is called; nothing is
 * kept here between calls. Where the object behind a section doesn't exist, the section becomes
 * null or an empty list, or its fields fall back to false. RegisterGameSections also gives
 * Automation the function that turns a board cell into a world point.
 */
#include "automation/GameSections.h"

#include "ads/AdsInitializer.h"
#include "app/screens/GamePanel.h"
#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "app/screens/StatsPanel.h"
#include "app/shell/UIManager.h"
#include "app/store/GameHistory.h"
#include "app/store/GameUser.h"
#include "app/ui/BasePanel.h"
#include "app/ui/FocusNavigator.h"
#include "app/ui/PopupController.h"
#include "automation/Automation.h"
#include "automation/StateDump.h"
#include "board/Game.h"
#include "economy/LoadingScreen.h"
#include "engine/Accessibility.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/LocalePackage.h"
#include "sdk/AdViews.h"
#include "sdk/ConsentForm.h"
#include "sdk/PlayerConsent.h"

namespace automation {
namespace {

const char* StatusName(PLAYSTATUS s) {
  switch (s) {
    case PLAYSTATUS::RUN:
      return "RUN";
    case PLAYSTATUS::STOP:
      return "STOP";
    // NONE leaves the switch for the shared return, which also catches a value outside the enum.
    // With no default label, the compiler can warn when a new status has no case here.
    case PLAYSTATUS::NONE:
      break;
  }
  return "NONE";
}

const char* TipName(TIPSTATUS s) {
  switch (s) {
    case TIPSTATUS::LIGHT:
      return "LIGHT";
    case TIPSTATUS::REMOVE:
      return "REMOVE";
    case TIPSTATUS::NONE:
      break;
  }
  return "NONE";
}

Json BoardSection() {
  Game* g = Game::main;
  // A null pointer becomes JSON null, so a reader can tell "no board" from a board with empty
  // cells.
  if (!g) return nullptr;
  Json b = Json::object();
  b["status"] = StatusName(g->status);
  b["tipStatus"] = TipName(g->tipStatus);
  b["isGuide"] = g->isGuide;
  b["guideStep"] = GameUser::Instance().guideStep;
  b["holdTouchTim"] = g->holdTouchTim;
  Json levels = Json::array();
  for (int x = 0; x < g->cellSizeX; ++x) {
    Json column = Json::array();
    // The outer array runs over columns, so a tile is found as levels[x][y]. A cell without a tile
    // is written as -1, which keeps every column at cellSizeY entries.
    for (int y = 0; y < g->cellSizeY; ++y) column.push_back(g->dots[x][y] ? g->dots[x][y]->numberLevel : -1);
    levels.push_back(std::move(column));
  }
  b["levels"] = std::move(levels);
  Json chain = Json::array();
  // Each link line adds the cell of its first dot only. A line without dots, or whose first object
  // has no Dot, adds nothing, so the chain can be shorter than linkLines.
  for (const Line* line : g->linkLines) {
    if (line->linkDots.empty()) continue;
    const Dot* d = line->linkDots[0]->GetComponent<Dot>();
    if (d) chain.push_back({static_cast<int>(d->mPos.x), static_cast<int>(d->mPos.y)});
  }
  b["chain"] = std::move(chain);
  // Tells whether undoDotList holds a value at all; a held but empty list still gives true.
  b["undo"] = g->undoDotList.has_value();
  // The tiles that show a crown now, column by column.
  Json crowns = Json::array();
  for (int x = 0; x < g->cellSizeX; ++x)
    for (int y = 0; y < g->cellSizeY; ++y)
      if (const Dot* d = g->dots[x][y]; d && d->Crown && d->Crown->ActiveSelf()) crowns.push_back({x, y});
  b["crowns"] = std::move(crowns);
  return b;
}

Json ScoreSection() {
  GamePanel* p = GamePanel::Current();
  // The best score lives in GameUser, but without the panel the whole section is null, the best
  // score included.
  if (!p) return nullptr;
  return Json{{"now", p->nowScore}, {"target", p->targetScore}, {"best", GameUser::Instance().bestRecord}};
}

// The leaderboard screen's rows as shown, whether it is loading, and the
// first-time welcome.
Json LeaderboardSection() {
  UIManager* root = UIManager::selfInstance;
  // The display is reached only when both the UI root and its leaderboard panel exist; a gap at
  // either step ends in the same null section.
  LeaderboardDisplay* d = root && root->leaderboardPanel ? root->leaderboardPanel->display : nullptr;
  if (!d) return nullptr;
  Json rows = Json::array();
  for (const auto& r : d->ShownRows())
    rows.push_back({{"rank", r.rank}, {"name", r.name}, {"block", r.block}, {"score", r.score}, {"own", r.highlighted}});
  // "cached" counts cachedEntries while "rows" comes from ShownRows, so the two need not agree.
  // The popup and the loading label must be active together with their parents to count as shown.
  return Json{{"rows", std::move(rows)},
              {"loading", d->loadingText && d->loadingText->Object()->ActiveInHierarchy()},
              {"welcome", d->firstTimePopup && d->firstTimePopup->ActiveInHierarchy()},
              {"cached", d->cachedEntries.size()},
              {"loads", d->loads}};
}

// The names of the panels and dialogs shown now, in the scene's order.
Json VisibleSection() {
  Json names = Json::array();
  auto* scene = engine::Scene::Current();
  if (!scene) return names;
  std::vector<engine::Component*> components;
  // One walk over all component types keeps the scene's order across the three kinds of screen
  // tested below; a search for each kind would group the names by kind.
  scene->Root()->GetComponentsInChildren(components, false);
  for (engine::Component* c : components) {
    const bool screen =
        dynamic_cast<BasePanel*>(c) || dynamic_cast<PopupController*>(c) || dynamic_cast<LoadingScreen*>(c);
    // The test is made per component, so an object carrying two matching components is named
    // twice.
    if (screen && c->IsActiveAndEnabled()) names.push_back(c->Object()->Name());
  }
  return names;
}

// The consent answer, the ads that are loaded and the ad on the screen.
Json AdsSection() {
  auto* scene = engine::Scene::Current();
  // Without a scene both pointers stay null and the section is still written: "enabled" is false
  // and "showing" null, while the consent fields keep their real values.
  const sdk::ConsentForm* form = scene ? scene->FindComponent<sdk::ConsentForm>() : nullptr;
  const sdk::AdViews* views = scene ? scene->FindComponent<sdk::AdViews>() : nullptr;
  const AdsInitializer* ads = AdsInitializer::Instance;
  const sdk::ConsentChoice consent = sdk::PlayerConsent::Current();
  Json a = Json::object();
  a["consentAsked"] = form && form->Service() && form->Service()->Asked();
  a["consent"] = sdk::PlayerConsent::Name(consent.answer);
  a["personalisedAds"] = sdk::PlayerConsent::AllowsPersonalisedAds();
  a["analytics"] = sdk::PlayerConsent::AllowsAnalytics();
  a["consentForm"] = form && form->Showing();
  // True as soon as the scene has an AdViews component; whether an ad is loaded is told by
  // "loaded".
  a["enabled"] = views != nullptr;
  a["initialized"] = ads && ads->adsInitialized;
  a["loaded"] = Json{{"banner", ads && ads->BannerLoaded()},
                     {"interstitial", ads && ads->InterstitialLoaded()},
                     {"rewarded", ads && ads->RewardedLoaded()}};
  const std::string showing = views ? views->ShowingName() : std::string();
  // An empty name means that no ad is showing and is written as null, not as an empty string.
  a["showing"] = showing.empty() ? Json(nullptr) : Json(showing);
  a["bannerShown"] = views && views->BannerHeight() > 0;
  return a;
}

// The strings of every text label shown now, in the scene's order (empty
// labels and fully faded ones left out: nothing of them is on the screen).
Json TextsSection() {
  Json texts = Json::array();
  auto* scene = engine::Scene::Current();
  if (!scene) return texts;
  std::vector<engine::TextVisual*> labels;
  scene->Root()->GetComponentsInChildren(labels, false);
  // Only the label's own alpha is looked at, so one at 0.01 is still listed. Two labels with the
  // same string give two entries.
  for (engine::TextVisual* t : labels)
    if (t->IsActiveAndEnabled() && !t->text.empty() && t->color.a > 0) texts.push_back(t->text);
  return texts;
}

// The code of the selected locale; null before one is selected.
Json LocaleSection() {
  const language::Locale* l = language::LocalePackage::Get().SelectedLocale();
  return l ? Json(l->code) : Json(nullptr);
}

// The keyboard's and game controllers' focus: the focused cell as
// [column, row], the focused control's name, or null before it first moved.
Json FocusSection() {
  const ui::FocusNavigator* nav = ui::FocusNavigator::Current();
  if (!nav) return nullptr;
  // A focused cell goes before a focused name. Two numbers in braces make a JSON array, so column
  // 3, row 5 comes out as [3,5].
  if (const auto cell = nav->FocusedCell()) return Json{(*cell)[0], (*cell)[1]};
  if (const auto name = nav->FocusedName()) return *name;
  return nullptr;
}

// The accessibility switches in force (a "ReduceMotion" never set follows
// the machine).
Json AccessibilitySection() {
  return Json{{"tileMarks", engine::access::TileMarks()},
              {"reduceMotion", engine::access::ReduceMotion()},
              {"largeText", engine::access::LargeText()}};
}

// The statistics screen's numbers and the last finished game's entry.
Json StatsSection() {
  const StatsFigures f = StatsFigures::Now();
  const GameHistory& history = GameHistory::Get();
  Json last = nullptr;
  // EntryJson returns text; parsing it makes "last" a nested object instead of a quoted string.
  // With no finished game it stays null.
  if (const GameEntry* e = history.Last()) last = Json::parse(GameHistory::EntryJson(*e));
  return Json{{"games", f.games},
              {"seconds", f.seconds},
              {"bestScore", f.bestScore},
              {"average", f.average ? Json(*f.average) : Json(nullptr)},
              {"highestTile", f.highestTile},
              {"longestChain", f.longestChain},
              {"moves", f.moves},
              {"powerUps", f.powerUps},
              {"gemsEarned", f.gemsEarned},
              {"gemsSpent", f.gemsSpent},
              {"bestDailyStreak", f.bestDailyStreak},
              {"kept", history.Entries().size()},
              {"last", std::move(last)}};
}

}  // namespace

void RegisterGameSections() {
  StateDump::AddSection("accessibility", AccessibilitySection);
  StateDump::AddSection("focus", FocusSection);
  StateDump::AddSection("locale", LocaleSection);
  StateDump::AddSection("texts", TextsSection);
  StateDump::AddSection("visible", VisibleSection);
  StateDump::AddSection("board", BoardSection);
  StateDump::AddSection("score", ScoreSection);
  StateDump::AddSection("leaderboard", LeaderboardSection);
  StateDump::AddSection("ads", AdsSection);
  StateDump::AddSection("stats", StatsSection);
  // Game::main is looked up at each call, not at registration, so the locator follows whichever
  // board exists at that moment.
  Automation::cellLocator = [](int c, int r) -> std::optional<engine::Vec2> {
    Game* g = Game::main;
    if (!g || g->dots.empty() || !g->InBoard(c, r)) return std::nullopt;
    // Two steps: the cell's centre in board coordinates, then from the board to the world.
    return g->BoardToWorld(g->CellCenter(c, r));
  };
}

}  // namespace automation
