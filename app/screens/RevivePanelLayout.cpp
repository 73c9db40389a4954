/*
 * Builds the revive offer as a hidden tree and wires it to RevivePanel, which runs the countdown
 * and the video. The panel receives the countdown label, the video icon and the icon's list of
 * pictures, and the two buttons call OnRevive and OnClose. The finished panel is stored on the
 * UIManager.
 */
#include "app/screens/RevivePanelLayout.h"

#include "app/screens/RevivePanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "engine/Resources.h"
#include "engine/Visuals.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using ui::Child;
using ui::RoomChild;
using ui::Image;
using ui::Text;

namespace {

constexpr Color kSoft{0.82f, 0.86f, 1.f, 1};

}  // namespace

SceneObject* BuildRevivePanel(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite :
       {"dim", "dialog_box", "dialog_ribbon", "btn_round_off", "btn_pill_green", "btn_pill_grey", "icon_video"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "RevivePanel");
  // Switched off at once, so the offer is not on view while it is built; its ten seconds are set
  // afresh in RevivePanel::OnShown.
  panelObj->SetActive(false);
  panelObj->AddComponent<engine::AnimParams>();
  auto* panel = panelObj->AddComponent<RevivePanel>();

  // The board stays in sight behind, dimmed; the backdrop takes its taps.
  Image(ui::WindowChild(panelObj, "ReviveDim"), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;
  SceneObject* box = Child(panelObj, "ReviveBox", {0.5f, 0.5f}, {0, 0}, {900, 1100});
  Image(box, "dialog_box");
  SceneObject* ribbon = Child(box, "ReviveRibbon", {0.5f, 0.5f}, {0, 520}, {760, 190});
  ui::Ribbon(ribbon);
  Text(RoomChild(ribbon, "ReviveTitle"), "NO MOVES!", 70, Color::White());
  auto* note = Text(Child(box, "ReviveNote", {0.5f, 0.5f}, {0, 330}, {740, 140}),
                    "Watch a video to sort\nyour board and play on", 46, kSoft, false);
  note->wrap = true;

  // The countdown in a ring.
  SceneObject* ring = Child(box, "ReviveCountRing", {0.5f, 0.5f}, {0, 60}, {300, 300});
  Image(ring, "btn_round_off");
  // The 10 is only a first text: OnShown writes kOfferSeconds over it and OnFrame counts it down.
  panel->labCount = Text(Child(ring, "ReviveCount", {0.5f, 0.5f}, {0, 12}, {260, 170}), "10", 140, Color::White());

  // The video button: the video glyph, then its label.
  SceneObject* revive = ui::Button(box, "ReviveButton", {0.5f, 0.5f}, {0, -220}, {620, 186}, "btn_pill_green",
                                   [panel] { panel->OnRevive(); });
  // The icon stands left of the button's centre and the label right of it; both sit 12 units up.
  panel->imgVideo = Image(Child(revive, "ReviveVideoIcon", {0.5f, 0.5f}, {-170, 12}, {120, 120}), "icon_video");
  Text(Child(revive, "ReviveLabel", {0.5f, 0.5f}, {60, 12}, {400, 120}), "REVIVE", 68, Color::White());
  // OnShown puts the first entry on imgVideo, so it must name the sprite the icon was made with,
  // or the picture changes on opening.
  panel->spVideoStatus = {"icon_video"};

  // The true marks a tap by hand. OnClose ignores the value, so declining ends the same way as the
  // countdown running out.
  ui::PillButton(box, "DeclineButton", {0.5f, 0.5f}, {0, -410}, 440, "btn_pill_grey", "NO THANKS",
                 [panel] { panel->OnClose(true); });

  root->revivePanel = panel;
  return panelObj;
}

}  // namespace screens
