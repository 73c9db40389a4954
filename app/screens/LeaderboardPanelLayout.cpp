/*
 * Builds the leaderboard popup, hidden, and wires it up: a box with captions over a scrolling
 * list, a loading text, a drag hint and the first-opening welcome. The panel component handles
 * closing and the welcome's button, while the display component on the same object fills the list.
 * The display gets the rows' container and two row makers, so it can create rows later without
 * knowing their look. Captions and rows take their columns from the same constants, and must go on
 * doing so to stay aligned.
 */
#include "app/screens/LeaderboardPanelLayout.h"

#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "app/screens/MenuPanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "app/ui/ScrollHint.h"
#include "app/ui/VerticalStack.h"
#include "engine/Resources.h"
#include "engine/ScrollView.h"
#include "engine/Visuals.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using engine::TextAlign;
using ui::Child;
using ui::RoomChild;
using ui::Image;
using ui::Text;

namespace {

constexpr Color kSoft{0.78f, 0.83f, 1.f, 0.9f};
constexpr Color kDarkText{0.30f, 0.16f, 0.02f, 1};
constexpr Color kBlockBadge{0.55f, 0.42f, 0.98f, 1};
constexpr float kRowWidth = 860, kRowHeight = 112;
// Ten rows of 112 with nine gaps of 12 take 1228, so the player and the nine local rows fit with
// room for the stack's padding. Eleven rows would take 1352 and need scrolling.
constexpr float kListHeight = 1262;
// Column centres (the name's left edge), from the row's left edge; a
// name is at most seven characters, the block and score four. The name's
// box ends clear of the block's badge (485), where a right-to-left name
// ends.
constexpr float kRankX = 70, kNameX = 140, kNameWidth = 325, kBlockX = 560, kScoreRight = 36;

// Makes one row with placeholder texts. The LeaderBoardRowUI is the part the display relies on:
// CreateRows finds it on the returned object and writes the texts and the medal through it, so
// each text pointer must be set here.
SceneObject* MakeRow(SceneObject* parent, bool mine) {
  SceneObject* row = parent->CreateChild(mine ? "LeaderboardRowMe" : "LeaderboardRow");
  row->SetSize({kRowWidth, kRowHeight});
  Image(row, mine ? "row_me" : "row_normal");
  auto* ui = row->AddComponent<LeaderBoardRowUI>();
  const Color text = Color::White();
  SceneObject* medal = Child(row, "RowMedal", {0.f, 0.5f}, {kRankX, 2}, {88, 88});
  ui->medal = Image(medal, "medal");
  ui->rankText = Text(Child(row, "RowRank", {0.f, 0.5f}, {kRankX, 4}, {110, 80}), "1", 46, text);
  // Placed by its centre: 140 + 325 / 2 = 302.5, so the box runs from 140 to 465 and stops 20
  // short of the badge's left edge at 560 - 75 = 485.
  SceneObject* name = Child(row, "RowName", {0.f, 0.5f}, {kNameX + kNameWidth / 2, 2}, {kNameWidth, 80});
  ui->nameText = Text(name, "", 48, mine ? kDarkText : text);
  ui->nameText->align = TextAlign::Left;
  SceneObject* badge = Child(row, "RowBlockBadge", {0.f, 0.5f}, {kBlockX, 2}, {150, 84});
  Image(badge, "row_normal", mine ? Color{0.45f, 0.25f, 0.05f, 0.55f} : kBlockBadge);
  ui->blockText = Text(Child(badge, "RowBlock", {0.5f, 0.5f}, {0, 2}, {140, 70}), "", 38, Color::White());
  // Anchored to the row's right edge: half its width of 190 plus the margin of 36 puts the centre
  // 131 inside, so the digits end 36 from the edge.
  SceneObject* score = Child(row, "RowScore", {1.f, 0.5f}, {-kScoreRight - 95, 2}, {190, 80});
  ui->scoreText = Text(score, "", 50, mine ? kDarkText : Color{1.f, 0.86f, 0.36f, 1});
  ui->scoreText->align = TextAlign::Right;
  return row;
}

}  // namespace

// `root` must not be null. The menu gets its pointer to the display only if root->menuPanel is
// already set, so the menu has to be built first.
SceneObject* BuildLeaderboardPanel(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"dim", "dialog_tall", "dialog_ribbon", "dialog_box", "row_normal", "row_me", "medal",
                             "btn_round", "icon_close", "icon_rank", "btn_pill_green"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "LeaderboardPanel");
  // Switched off before the display is added, so building the panel does not count as opening it.
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<LeaderboardPanel>();
  auto* display = panelObj->AddComponent<LeaderboardDisplay>();
  panel->display = display;

  // The backdrop takes the taps meant for the screen behind.
  Image(ui::WindowChild(panelObj, "LeaderboardDim"), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;

  SceneObject* box = Child(panelObj, "LeaderboardBox", {0.5f, 0.5f}, {0, -30}, {960, 1640});
  Image(box, "dialog_tall");
  // Begins at the popup's closed scale, to match a panel that starts hidden.
  box->SetLocalScale(engine::Vec3::One(PopupController::kClosedScale));
  panel->popupChild = box;

  SceneObject* ribbon =
      Child(box, "LeaderboardRibbon", {0.5f, 1.f}, {0, -10}, {ui::CardRibbonWidth(960, 860), 200});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "LeaderboardTitle"), "LEADERBOARD", 58, Color::White());
  ui::CardClose(box, "LeaderboardCloseButton", [panel] { panel->OnClose(); });

  // Column captions over the rows.
  SceneObject* captions = Child(box, "LeaderboardCaptions", {0.5f, 1.f}, {0, -215}, {kRowWidth, 60});
  auto caption = [&](const char* name, const char* label, float x, float w, TextAlign align) {
    auto* t = Text(Child(captions, name, {0.f, 0.5f}, {x, 0}, {w, 56}), label, 34, kSoft);
    t->align = align;
  };
  caption("CaptionRank", "#", kRankX, 110, TextAlign::Center);
  caption("CaptionName", "PLAYER", kNameX + kNameWidth / 2, kNameWidth, TextAlign::Left);
  caption("CaptionBlock", "BLOCK", kBlockX, 150, TextAlign::Center);
  // Captions are anchored on the left, unlike the row's score, so the centre is converted: 860 -
  // 36 - 95 = 729, the same place as 131 from the right.
  caption("CaptionScore", "SCORE", kRowWidth - kScoreRight - 95, 190, TextAlign::Right);

  // The rows scroll in a window under the captions.
  SceneObject* list = Child(box, "LeaderboardList", {0.5f, 1.f}, {0, -255 - kListHeight * 0.5f}, {kRowWidth + 20, kListHeight});
  list->AddComponent<engine::ClipRegion>();
  SceneObject* rows = list->CreateChild("LeaderboardRows");
  // Anchor and pivot both sit at the top middle, so the container hangs from the window's top edge
  // and grows downward. Its height starts at 0 because there are no rows yet.
  rows->SetAnchors({0.5f, 1.f}, {0.5f, 1.f});
  rows->Layout().pivot = {0.5f, 1.f};
  rows->SetSize({kRowWidth, 0});
  auto* stack = rows->AddComponent<ui::VerticalStack>();
  stack->spacing = 12;
  stack->padding = 6;
  auto* scroll = list->AddComponent<engine::ScrollView>();
  scroll->content = rows;
  display->contentParent = rows;
  display->rowTemplate = [](SceneObject* parent) { return MakeRow(parent, false); };
  display->highlightedRowTemplate = [](SceneObject* parent) { return MakeRow(parent, true); };

  SceneObject* loading = Child(box, "LeaderboardLoading", {0.5f, 0.5f}, {0, 0}, {700, 100});
  display->loadingText = Text(loading, "Loading...", 64, Color::White());
  // Stays hidden until OnShown finds no kept entries and turns it on.
  loading->SetActive(false);

  // The hint to drag shows only while the rows are more than the window
  // holds.
  SceneObject* footnote = Child(box, "LeaderboardFootnote", {0.5f, 0.f}, {0, 80}, {820, 60});
  Text(footnote, "Drag the list to see more", 34, kSoft, false);
  // Sits on the box and not on the footnote, which is the object it is given to show and hide.
  auto* hint = box->AddComponent<ui::ScrollHint>();
  hint->scroll = scroll;
  hint->hint = footnote;

  // The welcome of the first opening.
  SceneObject* welcome = ui::StretchedChild(panelObj, "LeaderboardWelcome");
  Image(ui::WindowChild(welcome, "LeaderboardWelcomeDim"), "dim", {1, 1, 1, 0.5f})->raycastTarget = true;
  SceneObject* card = Child(welcome, "LeaderboardWelcomeBox", {0.5f, 0.5f}, {0, 0}, {800, 978});
  Image(card, "dialog_box");
  SceneObject* wRibbon = Child(card, "LeaderboardWelcomeRibbon", {0.5f, 1.f}, {0, -20}, {800, 200});
  ui::Ribbon(wRibbon);
  Text(RoomChild(wRibbon, "LeaderboardWelcomeTitle"), "WELCOME!", 66, Color::White());
  Image(Child(card, "LeaderboardWelcomeIcon", {0.5f, 0.5f}, {0, 160}, {200, 200}), "icon_rank",
        {1.f, 0.84f, 0.3f, 1});
  auto* note = Text(Child(card, "LeaderboardWelcomeText", {0.5f, 0.5f}, {0, -90}, {660, 260}),
                    "Your best score joins players from all over the world.\nChoose a nickname in your profile!", 44,
                    Color::White(), false);
  note->wrap = true;
  ui::PillButton(card, "LeaderboardWelcomeOkButton", {0.5f, 0.f}, {0, 150}, 460, "btn_pill_green", "OK",
                 [panel] { panel->OnFirstTimeOk(); });
  welcome->SetActive(false);
  // Both need the same object: the display shows it on the first opening, and the panel hides it
  // when OK is pressed.
  display->firstTimePopup = welcome;
  panel->firstTimePopup = welcome;

  root->leaderboardPanel = panel;
  if (root->menuPanel) root->menuPanel->leaderboard = display;
  return panelObj;
}

}  // namespace screens
