/*
 * Builds the profile popup as a hidden tree and connects three components that share its widgets.
 * ProfilePanel runs the popup, AuthManager receives the labels and pictures that show the player,
 * and tickUntick receives the nickname field, the avatar buttons and the save button. The big
 * avatar picture is shared by AuthManager and the editor. A save comes back through the editor's
 * onApplied to ProfilePanel::OnSaved, which refreshes the labels through AuthManager.
 */
#include "app/screens/ProfilePanelLayout.h"

#include <string>

#include "app/screens/AuthManager.h"
#include "app/screens/ProfilePanel.h"
#include "app/screens/tickUntick.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "economy/RewardFlight.h"
#include "engine/InputField.h"
#include "engine/Resources.h"
#include "engine/Visuals.h"
#include "services/CopyToClipboard.h"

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
constexpr Color kGold{1.f, 0.86f, 0.36f, 1};
// The step is measured from centre to centre, so 138 - 124 leaves 14 units between two avatars.
constexpr float kAvatarSize = 124, kAvatarStep = 138;

// A stat tile: an icon, a caption and a big value.
engine::TextVisual* StatTile(SceneObject* box, const char* name, const char* caption, const char* icon, float x,
                             float y) {
  // Tiles hang from the top centre of the box: x counts from the middle and y is negative going
  // down.
  SceneObject* tile = Child(box, name, {0.5f, 1.f}, {x, y}, {410, 150});
  Image(tile, "row_normal");
  SceneObject* picture = Child(tile, "Icon", {0.f, 0.5f}, {70, 0}, {92, 92});
  Image(picture, icon);
  // The balance's gem: a reward's gems fly to it.
  if (std::string(icon) == "coin") picture->AddComponent<RewardCounter>();
  auto* cap = Text(Child(tile, "Caption", {0.f, 0.5f}, {260, 34}, {280, 50}), caption, 32, kSoft);
  cap->align = TextAlign::Left;
  // The zero is only a starting text. The visual is returned so that the caller can hand it to the
  // component that fills it.
  auto* value = Text(Child(tile, "Value", {0.f, 0.5f}, {260, -18}, {280, 70}), "0", 54, Color::White());
  value->align = TextAlign::Left;
  return value;
}

}  // namespace

SceneObject* BuildProfilePanel(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"dim", "dialog_tall", "dialog_ribbon", "btn_round", "icon_close", "row_normal", "icon_copy",
                             "input_box", "tick", "coin", "icon_best", "crown", "icon_rank", "btn_pill_green"})
    res.LoadSprite(sprite);
  // Loads avatar_0 to avatar_5; raising kAvatarCount calls for a further sprite with the next
  // number.
  for (int i = 0; i < kAvatarCount; ++i) res.LoadSprite("avatar_" + std::to_string(i));

  SceneObject* panelObj = ui::StretchedChild(canvas, "ProfilePanel");
  // Hidden first, so the popup stays out of sight while its fields are still being filled.
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<ProfilePanel>();
  auto* auth = panelObj->AddComponent<AuthManager>();
  panel->auth = auth;

  Image(ui::WindowChild(panelObj, "ProfileDim"), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;
  SceneObject* box = Child(panelObj, "ProfileBox", {0.5f, 0.5f}, {0, -30}, {960, 1640});
  Image(box, "dialog_tall");
  // The box starts at the closed scale, and popupChild tells the popup which object to scale; the
  // dim is a sibling of the box and so keeps its own size.
  box->SetLocalScale(engine::Vec3::One(PopupController::kClosedScale));
  panel->popupChild = box;

  SceneObject* ribbon = Child(box, "ProfileRibbon", {0.5f, 1.f}, {0, -10}, {ui::CardRibbonWidth(960, 760), 200});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "ProfileTitle"), "PROFILE", 72, Color::White());
  ui::CardClose(box, "ProfileCloseButton", [panel] { panel->OnClose(); });

  // The card: the avatar, the display name and the full id.
  SceneObject* avatar = Child(box, "ProfileAvatar", {0.5f, 1.f}, {0, -330}, {250, 250});
  // The first picture and defaultAvatar name the same sprite. ForgetPlayer puts defaultAvatar back
  // after a reset, so change the two together.
  auth->profileBackground = Image(avatar, "avatar_0");
  panel->defaultAvatar = "avatar_0";
  // Both labels start empty; ProfilePanel has AuthManager fill them through AuthSet.
  auth->guestIDText = Text(Child(box, "ProfileName", {0.5f, 1.f}, {0, -497}, {860, 90}), "", 62, Color::White());
  auth->guestIDTextBottom = Text(Child(box, "ProfileId", {0.5f, 1.f}, {-40, -560}, {740, 50}), "", 31, kSoft, false);
  // Beside it, a button that puts the full id on the clipboard.
  auto* copy = box->AddComponent<CopyToClipboard>();
  // The button gets no callback here; it is handed to CopyToClipboard instead, together with the
  // id label. The label is passed rather than its text, which is still empty at this point.
  copy->copyButton = ui::RoundButton(box, "CopyIdButton", {0.5f, 1.f}, {382, -560}, 80, "icon_copy", nullptr);
  copy->textToCopy = auth->guestIDTextBottom;

  // The four tiles form a grid: columns 430 apart for a width of 410, rows 162 apart for a height
  // of 150. Mind the field names: BestScore feeds the SCORE tile, while HighestScore feeds TOP
  // BLOCK.
  auth->DiamondCountText = StatTile(box, "ProfileCoins", "DIAMONDS", "coin", -215, -672);
  auth->BestScore = StatTile(box, "ProfileScore", "SCORE", "icon_best", 215, -672);
  auth->HighestScore = StatTile(box, "ProfileBlock", "TOP BLOCK", "crown", -215, -834);
  auth->GlobalRank = StatTile(box, "ProfileRank", "WORLD RANK", "icon_rank", 215, -834);

  // The editor.
  SceneObject* editorObj = Child(box, "ProfileEditor", {0.5f, 1.f}, {0, -1150}, {860, 420});
  auto* editor = editorObj->AddComponent<tickUntick>();
  panel->editor = editor;
  // The editor works on the same big picture as AuthManager, not on one of its own.
  editor->profileBackground = auth->profileBackground;
  auto* nickCaption = Text(Child(editorObj, "NicknameCaption", {0.f, 1.f}, {200, -30}, {300, 50}), "NICKNAME", 36, kSoft);
  nickCaption->align = TextAlign::Left;
  SceneObject* current = Child(editorObj, "NicknameDisplay", {1.f, 1.f}, {-280, -30}, {460, 50});
  editor->nicknameDisplayText = Text(current, "", 40, kGold);
  editor->nicknameDisplayText->align = TextAlign::Right;

  SceneObject* field = Child(editorObj, "NicknameField", {0.5f, 1.f}, {0, -125}, {760, 130});
  Image(field, "input_box");
  auto* input = field->AddComponent<engine::InputField>();
  input->characterLimit = 24;
  SceneObject* typed = Child(field, "NicknameText", {0.5f, 0.5f}, {0, 0}, {690, 90});
  input->textComponent = Text(typed, "", 50, Color::White());
  input->textComponent->align = TextAlign::Left;
  // The hint has the same place and size as the typed text, so it stands exactly where the
  // nickname will appear.
  SceneObject* hint = Child(field, "NicknameHint", {0.5f, 0.5f}, {0, 0}, {690, 90});
  input->placeholder = Text(hint, "Type a nickname", 46, {0.7f, 0.74f, 0.95f, 0.55f}, false);
  input->placeholder->align = TextAlign::Left;
  editor->nicknameInputField = input;

  auto* avatarCaption = Text(Child(editorObj, "AvatarCaption", {0.f, 1.f}, {200, -235}, {300, 50}), "AVATAR", 36, kSoft);
  avatarCaption->align = TextAlign::Left;
  for (int i = 0; i < kAvatarCount; ++i) {
    // Object names count from 1 and sprites from 0: Avatar1 shows avatar_0.
    const std::string name = "Avatar" + std::to_string(i + 1);
    // Centres the row on the editor. With six avatars the middle index is 2.5, so x runs from -2.5
    // * 138 = -345 to 345, and the row is 690 + 124 = 814 wide, inside the editor's 860.
    const float x = (static_cast<float>(i) - (kAvatarCount - 1) * 0.5f) * kAvatarStep;
    SceneObject* b = Child(editorObj, name.c_str(), {0.5f, 1.f}, {x, -340}, {kAvatarSize, kAvatarSize});
    auto* picture = Image(b, ("avatar_" + std::to_string(i)).c_str());
    b->AddComponent<engine::PushButton>();
    // The tick is the button's first child.
    Image(Child(b, "Tick", {1.f, 0.f}, {-12, 14}, {56, 56}), "tick");
    // Both lists grow in the same pass, so an index means the same avatar in the editor's buttons
    // and in AuthManager's pictures. Adding to one alone would shift them apart.
    editor->buttons.push_back(b);
    auth->avatarImageList.push_back(picture);
  }

  // Made without a callback, since the editor holds the button. What follows a save is set in
  // onApplied: the field's editing ends first, then the panel plays its sound, refreshes the
  // labels and shows the note.
  editor->saveButton = ui::PillButton(box, "ProfileSaveButton", {0.5f, 0.f}, {0, 120}, 460, "btn_pill_green", "SAVE",
                                      nullptr);
  editor->onApplied = [panel, input] {
    input->EndEdit();
    panel->OnSaved();
  };
  SceneObject* saved = Child(box, "ProfileSaved", {0.5f, 0.f}, {0, 232}, {500, 60});
  Text(saved, "Saved!", 44, {0.55f, 1.f, 0.6f, 1});
  // Stays hidden until ProfilePanel::ShowSaved turns it on for kSavedSeconds.
  saved->SetActive(false);
  panel->savedNote = saved;

  root->profilePanel = panel;
  return panelObj;
}

}  // namespace screens
