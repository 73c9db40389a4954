#include "app/screens/SettingPanelLayout.h"

#include "ads/Placements.h"
#include "app/audio/Settings.h"
#include "app/screens/AccessibilityOptions.h"
#include "app/screens/NoConnectionMark.h"
#include "app/screens/SettingPanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "engine/Dropdown.h"
#include "engine/Resources.h"
#include "engine/Visuals.h"
#include "language/LocaleDropdown.h"
#include "language/PowerGuideLanguageSwitcher.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using ui::Child;
using ui::RoomChild;
using ui::Image;
using ui::Text;

namespace {

constexpr Color kSoft{0.78f, 0.83f, 1.f, 0.95f};
constexpr float kTitleY = 790.f;
// The card under the controls: its top edge under the title's band, its
// bottom a little below the last button (dialog_full's shape).
constexpr engine::Vec2 kCardSize{1000, 1730};
constexpr float kCardY = -85.f;
constexpr float kSwitchY = 500.f;
constexpr float kSwitchSize = 170.f;
constexpr float kLanguageY = 175.f;
constexpr float kLinksY = -18.f;
constexpr float kLinkSize = 150.f;
constexpr float kLinkSpacing = 172.f;  // the five links stay on the card's face
// Four pills of 180 units under the links, 190 apart, the last clear of the
// bottom edge (-960).
constexpr float kPillWidth = 570.f;  // 171 tall: a gap between the pills one under the other
// The pills, one under the other, the last one's lip on the card's face.
constexpr float kContactY = -264.f;
constexpr float kGuideY = -436.f;
constexpr float kResetY = -608.f;
constexpr float kPrivacyY = -780.f;
constexpr float kRowHeight = 104.f;

// A switch: a round button with an on face and an off face, its caption under it.
SceneObject* Switch(SceneObject* parent, const char* name, float x, const char* caption, const char* onIcon,
                    const char* offIcon, SceneObject** on, SceneObject** off, std::function<void()> onClick) {
  SceneObject* b = ui::RoundButton(parent, name, {0.5f, 0.5f}, {x, kSwitchY}, kSwitchSize, nullptr, std::move(onClick));
  *on = ui::Glyph(b, "On", onIcon);
  *off = ui::Glyph(b, "Off", offIcon);
  (*off)->SetActive(false);
  Text(Child(parent, (std::string(name) + "Caption").c_str(), {0.5f, 0.5f}, {x, kSwitchY - 125}, {300, 56}), caption,
       40, kSoft);
  return b;
}

// One row of the language list: the flag, then the language's own name.
SceneObject* LanguageRow(SceneObject* parent, const std::string& name, const engine::DropdownOption& option) {
  SceneObject* row = parent->CreateChild(name);
  row->SetSize({parent->Size().x, kRowHeight});
  SceneObject* flag = Child(row, "Flag", {0.f, 0.5f}, {90, 0}, {96, 64});
  Image(flag, option.image.c_str());
  SceneObject* label = Child(row, "Name", {0.f, 0.5f}, {165 + 230, 0}, {460, 80});
  auto* text = label->AddComponent<engine::TextVisual>();
  text->text = option.text;
  text->fontSize = 50;
  text->bold = true;
  text->color = Color::White();
  text->align = engine::TextAlign::Left;
  SceneObject* line = Child(row, "Rule", {0.5f, 0.f}, {0, 1}, {parent->Size().x - 60, 2});
  Image(line, "")->color = {1, 1, 1, 0.15f};
  row->AddComponent<engine::PushButton>();
  return row;
}

// The drop-down: a plate with the chosen flag and name and a chevron; the
// list (set later, over everything) opens over the dimmed screen.
engine::Dropdown* LanguageDropdown(SceneObject* panelObj) {
  SceneObject* plate = Child(panelObj, "LanguageDropdown", {0.5f, 0.5f}, {0, kLanguageY}, {720, 150});
  Image(plate, "panel_bar");
  auto* flag = Image(Child(plate, "Flag", {0.f, 0.5f}, {105, 0}, {105, 70}), "flag_en");
  SceneObject* name = Child(plate, "Name", {0.5f, 0.5f}, {20, 0}, {380, 90});
  auto* caption = name->AddComponent<engine::TextVisual>();
  caption->fontSize = 54;
  caption->bold = true;
  caption->text = "English";
  ui::Image(Child(plate, "Chevron", {1.f, 0.5f}, {-80, 0}, {90, 90}), "icon_chevron_down");
  plate->AddComponent<engine::PushButton>();
  auto* dropdown = plate->AddComponent<engine::Dropdown>();
  dropdown->captionText = caption;
  dropdown->captionImage = flag;
  dropdown->rowHeight = kRowHeight;
  dropdown->makeRow = LanguageRow;
  auto* locales = plate->AddComponent<LocaleDropdown>();
  locales->languageDropdown = dropdown;
  locales->selectedFlagImage = flag;
  return dropdown;
}

// The list of languages over a dim that closes it.
SceneObject* LanguageList(SceneObject* panelObj) {
  SceneObject* list = ui::StretchedChild(panelObj, "LanguageList");
  SceneObject* dim = ui::Button(list, "LanguageListDim", {0.5f, 0.5f}, {0, 0}, {1080, 1920}, "dim", nullptr);
  dim->FillWindow();
  dim->GetComponent<engine::ImageVisual>()->color = {1, 1, 1, 0.55f};
  SceneObject* box = Child(list, "LanguageBox", {0.5f, 0.5f}, {0, 0}, {820, 1300});
  Image(box, "dialog_box");
  SceneObject* rows = Child(box, "Rows", {0.5f, 1.f}, {0, -78}, {740, kRowHeight * 11});
  rows->Layout().pivot = {0.5f, 1.f};
  return list;
}

// A power-up guide: the three power-ups with what each does, side by side
// (`rows` false) or one under the other.
SceneObject* Guide(SceneObject* panelObj, const char* name, bool rows) {
  SceneObject* guide = ui::StretchedChild(panelObj, name);
  Image(ui::WindowChild(guide, "Dim"), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;
  SceneObject* box = Child(guide, "Dialog", {0.5f, 0.5f}, {0, 0}, {900, 1100});
  Image(box, "dialog_box");
  SceneObject* ribbon = Child(box, "Ribbon", {0.5f, 0.5f}, {0, 520}, {760, 190});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "Title"), "POWER-UPS", 76, Color::White());
  struct Item {
    const char* icon;
    const char* title;
    const char* line;
  };
  const Item items[] = {{"icon_hint", "HINT", "Lights up the tiles you can link."},
                        {"icon_hammer", "HAMMER", "Smashes the tile you tap."},
                        {"icon_undo", "UNDO", "Takes back your last move."}};
  for (int i = 0; i < 3; ++i) {
    const Item& it = items[i];
    const std::string base = std::string(name) + "Item" + std::to_string(i);
    if (rows) {
      const float y = 270.f - 250.f * static_cast<float>(i);
      ui::RoundButton(box, (base + "Icon").c_str(), {0.5f, 0.5f}, {-290, y}, 170, it.icon, nullptr);
      auto* title =
          Text(Child(box, (base + "Title").c_str(), {0.5f, 0.5f}, {110, y + 40}, {520, 70}), it.title, 54, Color::White());
      title->align = engine::TextAlign::Left;
      auto* line = Text(Child(box, (base + "Line").c_str(), {0.5f, 0.5f}, {110, y - 35}, {520, 90}), it.line, 38,
                        kSoft, false);
      line->align = engine::TextAlign::Left;
      line->wrap = true;
    } else {
      const float x = -270.f + 270.f * static_cast<float>(i);
      ui::RoundButton(box, (base + "Icon").c_str(), {0.5f, 0.5f}, {x, 230}, 190, it.icon, nullptr);
      Text(Child(box, (base + "Title").c_str(), {0.5f, 0.5f}, {x, 90}, {260, 70}), it.title, 50, Color::White());
      auto* line = Text(Child(box, (base + "Line").c_str(), {0.5f, 0.5f}, {x, -60}, {250, 220}), it.line, 36,
                        kSoft, false);
      line->wrap = true;
    }
  }
  ui::PillButton(box, (std::string(name) + "CloseButton").c_str(), {0.5f, 0.5f}, {0, -400}, 480, "btn_pill_green",
                 "GOT IT", [guide] { guide->SetActive(false); });
  guide->SetActive(false);
  return guide;
}

// The question before a reset.
SceneObject* ResetQuestion(SceneObject* panelObj, SettingPanel* panel) {
  SceneObject* q = ui::StretchedChild(panelObj, "ResetConfirm");
  Image(ui::WindowChild(q, "Dim"), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;
  SceneObject* box = Child(q, "Dialog", {0.5f, 0.5f}, {0, 0}, {900, 1100});
  Image(box, "dialog_box");
  SceneObject* ribbon = Child(box, "Ribbon", {0.5f, 0.5f}, {0, 520}, {760, 190});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "Title"), "RESET?", 80, Color::White());
  Image(Child(box, "Icon", {0.5f, 0.5f}, {0, 250}, {200, 200}), "icon_reset", {0.95f, 0.45f, 0.25f, 1});
  auto* line = Text(Child(box, "ResetWarning", {0.5f, 0.5f}, {0, 20}, {740, 220}),
                    "Your best score, diamonds, power-ups and the game in progress will be deleted.", 46, kSoft, false);
  line->wrap = true;
  ui::PillButton(box, "ResetConfirmButton", {0.5f, 0.5f}, {0, -210}, 560, "btn_pill_orange", "RESET",
                 [panel] { panel->OnResetConfirm(); });
  ui::PillButton(box, "ResetCancelButton", {0.5f, 0.5f}, {0, -400}, 560, "btn_pill_grey", "CANCEL",
                 [panel] { panel->OnResetCancel(); });
  q->SetActive(false);
  return q;
}

}  // namespace

SceneObject* BuildSettingPanel(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite :
       {"dim", "dialog_box", "dialog_full", "dialog_ribbon", "panel_bar", "btn_round", "btn_pill_green", "btn_pill_blue",
        "btn_pill_orange", "btn_pill_grey", "icon_close", "icon_sound_on", "icon_sound_off", "icon_music_on",
        "icon_music_off", "icon_bell_on", "icon_bell_off", "icon_rank", "star_on", "icon_facebook", "icon_x",
        "icon_instagram", "icon_games", "icon_mail", "icon_guide", "icon_chevron_down", "icon_reset", "icon_hint",
        "icon_hammer", "icon_undo", "flag_en", "flag_default"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "SettingPanel");
  panelObj->SetActive(false);
  panelObj->AddComponent<engine::AnimParams>();
  auto* switchAnim = panelObj->AddComponent<PanelSwitchAnimation>();
  auto* panel = panelObj->AddComponent<SettingPanel>();
  auto* settings = panelObj->AddComponent<Settings>();
  panel->settings = settings;
  switchAnim->onFinished = [panel, switchAnim](int state) {
    if (state == switchAnim->inValue) panel->AfterAnimIn();
  };

  // Whatever opened the settings stays behind, dimmed; it takes no taps.
  // The controls lie on a card over it, the title across its top edge.
  Image(ui::WindowChild(panelObj, "Dim"), "dim", {1, 1, 1, 0.7f})->raycastTarget = true;
  SceneObject* card = Child(panelObj, "SettingsCard", {0.5f, 0.5f}, {0, kCardY}, kCardSize);
  Image(card, "dialog_full");

  SceneObject* ribbon =
      Child(panelObj, "SettingsRibbon", {0.5f, 0.5f}, {0, kTitleY}, {ui::CardRibbonWidth(kCardSize.x, 820), 205});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "SettingsTitle"), "SETTINGS", 88, Color::White());
  ui::CardClose(card, "SettingsBackButton", [panel] { panel->OnClose(); });

  // The switches: sound effects, music (the settings' own, as on the pause
  // screen) and the daily reminder.
  Switch(panelObj, "SettingsSoundButton", -300, "SOUND", "icon_sound_on", "icon_sound_off", &panel->soundOn,
         &panel->soundOff, [panel] { panel->OnSoundButton(); });
  SceneObject *musicOn = nullptr, *musicOff = nullptr;
  Switch(panelObj, "SettingsMusicButton", 0, "MUSIC", "icon_music_on", "icon_music_off", &musicOn, &musicOff,
         [settings] {
           if (settings->musicOn) settings->SetMusicState(!settings->musicOn->ActiveSelf());
         });
  settings->musicOn = musicOn;
  settings->musicOff = musicOff;
  Switch(panelObj, "NotificationButton", 300, "REMINDERS", "icon_bell_on", "icon_bell_off", &panel->notfiOnGo,
         &panel->notfiOffGo, [panel] { panel->OnNotificationButton(); });

  Text(Child(panelObj, "LanguageCaption", {0.5f, 0.5f}, {0, kLanguageY + 115}, {600, 56}), "LANGUAGE", 40, kSoft);
  engine::Dropdown* dropdown = LanguageDropdown(panelObj);

  // The links: the store page, the maker's three pages and more games.
  panel->rateGo = ui::RoundButton(panelObj, "RateLinkButton", {0.5f, 0.5f}, {-2 * kLinkSpacing, kLinksY}, kLinkSize, "star_on",
                                  [panel] { panel->OnRate(); });
  SceneObject* facebook = ui::RoundButton(panelObj, "FacebookButton", {0.5f, 0.5f}, {-kLinkSpacing, kLinksY}, kLinkSize,
                                          "icon_facebook", [panel] { panel->OnFbLike(); });
  SceneObject* twitter = ui::RoundButton(panelObj, "TwitterButton", {0.5f, 0.5f}, {0, kLinksY}, kLinkSize, "icon_x",
                                         [panel] { panel->OnTwitter(); });
  SceneObject* instagram = ui::RoundButton(panelObj, "InstagramButton", {0.5f, 0.5f}, {kLinkSpacing, kLinksY}, kLinkSize,
                                           "icon_instagram", [settings] { settings->ShareLinkInsta(); });
  SceneObject* moreGames = ui::RoundButton(panelObj, "MoreGamesButton", {0.5f, 0.5f}, {2 * kLinkSpacing, kLinksY}, kLinkSize,
                                           "icon_games", [panel] { panel->OnMoreGame(); });
  // Web pages, useless offline: while the game is, the links are greyed and
  // wear the no-connection mark.
  auto* connection = panelObj->AddComponent<CheckInternetConnection>();
  connection->buttonsToMonitor = {panel->rateGo, facebook, twitter, instagram, moreGames};
  for (SceneObject* link : connection->buttonsToMonitor) NoConnectionMark(link);
  Text(Child(panelObj, "LinksCaption", {0.5f, 0.5f}, {0, kLinksY - 112}, {800, 50}), "RATE US AND FOLLOW US", 36,
       kSoft);
  // The rank button only speaks to the native side, which these builds do
  // not have (as on the result screen).
  ui::RoundButton(panelObj, "SettingsRankButton", {0.f, 1.f}, {280, -110}, 150, "icon_rank",
                  [panel] { panel->OnRank(); })
      ->SetActive(false);

  ui::PillButton(panelObj, "ContactButton", {0.5f, 0.5f}, {0, kContactY}, kPillWidth, "btn_pill_blue", "CONTACT US",
                 [panel, settings] {
                   if (panel->isEnd) return;
                   settings->ContactUs();
                 });
  SceneObject* guideButton = ui::PillButton(panelObj, "PowerGuideButton", {0.5f, 0.5f}, {0, kGuideY}, kPillWidth,
                                            "btn_pill_green", "POWER-UPS", nullptr);
  ui::PillButton(panelObj, "ResetButton", {0.5f, 0.5f}, {0, kResetY}, kPillWidth, "btn_pill_orange",
                 "RESET PROGRESS", [panel] { panel->OnReset(); });
  // Last, so no gap is left where the consent service offers no form.
  panel->privacyGo = ui::PillButton(panelObj, "PrivacyButton", {0.5f, 0.5f}, {0, kPrivacyY}, kPillWidth,
                                    "btn_pill_grey", "PRIVACY CHOICES", [panel] { panel->OnPrivacy(); });
  panel->privacyGo->SetActive(false);

  // Over everything else: the guides, the reset's question and the list of
  // languages.
  auto* switcher = guideButton->AddComponent<PowerGuideLanguageSwitcher>();
  switcher->PowerGuide = Guide(panelObj, "PowerGuide", false);
  switcher->PowerGuideTab = Guide(panelObj, "PowerGuideTab", true);
  if (auto* button = guideButton->GetComponent<engine::PushButton>())
    button->AddOnClick([switcher, panel] {
      if (panel->isEnd) return;
      switcher->OnButtonClick();
    });
  panel->resetConfirm = ResetQuestion(panelObj, panel);
  panel->accessibility = BuildAccessibilityOptions(panelObj, panel);
  // The accessibility button mirrors the close on the card's other corner.
  if (SceneObject* access = panelObj->Find("AccessibilityButton", false)) {
    const float inset = ui::CardCloseInset(kCardSize.x);
    access->SetParent(card);
    access->SetAnchors({0.f, 1.f}, {0.f, 1.f});
    access->SetAnchoredPosition({inset, -inset});
  }
  SceneObject* list = LanguageList(panelObj);
  dropdown->list = list;
  dropdown->content = list->Find("Rows");
  if (auto* dim = list->GetComponentInChildren<engine::PushButton>(true))
    dim->AddOnClick([list] { list->SetActive(false); });

  // Its buttons reach the bottom of the canvas: no banner with it.
  panelObj->AddComponent<BannerAds>()->permanentHide = true;

  root->settingPanel = panel;
  return panelObj;
}

}  // namespace screens
