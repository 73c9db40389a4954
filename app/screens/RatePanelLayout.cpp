/*
 * Builds the rate-us popup as a hidden tree and fills the fields RatePanel works with: the box to
 * scale, the star list and its two looks, the later button, the thank-you and the store redirect.
 * Taps on the stars go to RatePanel::Rate and the later button to OnLater. The panel is handed to
 * the UIManager at the end, once its fields are set.
 */
#include "app/screens/RatePanelLayout.h"

#include <string>

#include "app/screens/RatePanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "engine/Resources.h"
#include "engine/Visuals.h"
#include "services/RedirectScript.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using ui::Child;
using ui::RoomChild;
using ui::Image;
using ui::Text;

namespace {

constexpr Color kGold{1.f, 0.84f, 0.3f, 1};
constexpr Color kSoft{0.82f, 0.86f, 1.f, 1};
constexpr float kStarSize = 140;
// Centre to centre: 156 - 140 leaves 16 units between stars.
constexpr float kStarStep = 156;

}  // namespace

SceneObject* BuildRatePanel(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"dim", "dialog_box", "dialog_ribbon", "star_on", "star_off", "btn_pill_grey"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = canvas->CreateChild("RatePanel");
  panelObj->Stretch();
  // Out of sight while it is built; RatePanel::OnShown later sets the parts that depend on an
  // earlier rating.
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<RatePanel>();
  // The top rating goes to the store page through a redirect, which also
  // hides the home menu's rate button from then on.
  panel->storePage = panelObj->AddComponent<RedirectScript>();

  // The backdrop takes the taps meant for the screen behind.
  SceneObject* dim = ui::WindowChild(panelObj, "RateDim");
  Image(dim, "dim", {1, 1, 1, 0.6f})->raycastTarget = true;

  SceneObject* box = Child(panelObj, "RateBox", {0.5f, 0.5f}, {0, 0}, {900, 1100});
  Image(box, "dialog_box");
  // It scales in from half its size.
  box->SetLocalScale(engine::Vec3::One(RatePanel::kClosedScale));
  // Only the box is given to the popup to scale, so the backdrop beside it keeps covering the
  // window.
  panel->popupChild = box;

  SceneObject* ribbon = Child(box, "RateRibbon", {0.5f, 0.5f}, {0, 520}, {760, 190});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "RateTitle"), "RATE US", 72, Color::White());

  Text(Child(box, "RateQuestion", {0.5f, 0.5f}, {0, 290}, {760, 90}), "Enjoying Cindral?", 66, Color::White());
  auto* hint = Text(Child(box, "RateHint", {0.5f, 0.5f}, {0, 175}, {720, 120}),
                    "Tap a star to tell us\nhow you like it!", 44, kSoft, false);
  hint->wrap = true;

  // These are the names LightStars puts on the stars, so both must be among the sprites loaded
  // above.
  panel->ratedSpr = "star_on";
  panel->unratedSpr = "star_off";
  for (int i = 0; i < 5; ++i) {
    const std::string name = "Star" + std::to_string(i + 1);
    // Index 2 is the middle star, so x runs from -2 * 156 = -312 to 312. The 2 is half of the
    // loop's last index and must change with the number of stars.
    SceneObject* star = Child(box, name.c_str(), {0.5f, 0.5f}, {(static_cast<float>(i) - 2.f) * kStarStep, -45},
                              {kStarSize, kStarSize});
    Image(star, "star_off");
    // The stars pass 0-based indexes, which "rated" keeps.
    star->AddComponent<engine::PushButton>()->AddOnClick([panel, i] { panel->Rate(i); });
    // The order matters: LightStars compares a star's position in this list with the tapped index,
    // so position and the index captured by the click must stay equal.
    panel->starBtn.push_back(star);
  }

  SceneObject* later = Child(box, "LaterButton", {0.5f, 0.5f}, {0, -310}, {480, 144});
  Image(later, "btn_pill_grey");
  Text(Child(later, "LaterLabel", {0.5f, 0.5f}, {0, 9}, {430, 100}), "LATER", 56, Color::White());
  later->AddComponent<engine::PushButton>()->AddOnClick([panel] { panel->OnLater(); });
  // The later button and the thank-you take up nearly the same place (y -310 and -290). They would
  // overlap if shown together, so RatePanel switches one off whenever it switches the other on.
  panel->laterBtn = later;

  SceneObject* thanks = Child(box, "RateThanks", {0.5f, 0.5f}, {0, -290}, {760, 260});
  Text(Child(thanks, "RateThanksTitle", {0.5f, 0.5f}, {0, 50}, {720, 100}), "THANK YOU!", 76, kGold);
  Text(Child(thanks, "RateThanksNote", {0.5f, 0.5f}, {0, -50}, {720, 70}), "Your rating means a lot to us.", 42, kSoft,
       false);
  // Hidden to begin with, which matches a player who has not rated.
  thanks->SetActive(false);
  panel->thanksContainer = thanks;

  root->ratePanel = panel;
  return panelObj;
}

}  // namespace screens
