/*
 * Builds the accessibility dialog over the settings screen and runs its three on/off switches. The
 * builder adds the component first, then wires the buttons to its handlers and fills in its face
 * and dialog pointers. No switch state is kept here: a tap reads the setting from engine::access,
 * hands the opposite to accessprefs and redraws the faces from engine::access. Opening the dialog
 * and flipping a switch do nothing once the settings screen is leaving.
 */
#include "app/screens/AccessibilityOptions.h"

#include <string>

#include "app/audio/AudioSystem.h"
#include "app/store/AccessibilityPrefs.h"
#include "app/ui/BasePanel.h"
#include "app/ui/Layout.h"
#include "board/Res.h"
#include "engine/Accessibility.h"
#include "engine/Resources.h"

using engine::Color;
using engine::SceneObject;

namespace {

// Keeps the two faces opposite, so that one shows at a time. A face not built yet is null and is
// skipped.
void ShowOne(const AccessibilityOptions::Faces& f, bool on) {
  if (f.on) f.on->SetActive(on);
  if (f.off) f.off->SetActive(!on);
}

bool Leaving(const BasePanel* panel) { return panel && panel->isEnd; }

}  // namespace

bool AccessibilityOptions::IsOpen() const { return dialog && dialog->ActiveSelf(); }

void AccessibilityOptions::Open() {
  if (Leaving(panel) || !dialog) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  // The faces are set before the dialog appears, as the settings may have changed since it was
  // last shown.
  ShowSwitches();
  dialog->SetActive(true);
}

// A leaving panel is not checked here, so an open dialog can still be closed then. With the dialog
// already closed, no sound plays.
void AccessibilityOptions::Close() {
  if (!IsOpen()) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  dialog->SetActive(false);
}

void AccessibilityOptions::ShowSwitches() {
  ShowOne(tileMarks, engine::access::TileMarks());
  ShowOne(reduceMotion, engine::access::ReduceMotion());
  ShowOne(largeText, engine::access::LargeText());
}

void AccessibilityOptions::OnTileMarks() {
  if (Leaving(panel)) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  // Has to come before ShowSwitches, which reads engine::access again and does not see the value
  // passed here.
  accessprefs::SetTileMarks(!engine::access::TileMarks());
  ShowSwitches();
}

void AccessibilityOptions::OnReduceMotion() {
  if (Leaving(panel)) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  accessprefs::SetReduceMotion(!engine::access::ReduceMotion());
  ShowSwitches();
}

void AccessibilityOptions::OnLargeText() {
  if (Leaving(panel)) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  accessprefs::SetLargeText(!engine::access::LargeText());
  ShowSwitches();
}

namespace screens {

namespace {
constexpr Color kSoft{0.78f, 0.83f, 1.f, 0.95f};

// One row: the round switch with its two faces, its name and what it does.
void Row(SceneObject* box, const char* name, float y, const char* icon, const char* title, const char* line,
         AccessibilityOptions::Faces& faces, std::function<void()> onClick) {
  SceneObject* b = ui::RoundButton(box, name, {0.5f, 0.5f}, {-290, y}, 170, nullptr, std::move(onClick));
  faces.on = ui::Glyph(b, "On", icon);
  // The off sprite's name is made from the on sprite's: icon_marks gives icon_marks_off. Both have
  // to be in the list the builder loads.
  faces.off = ui::Glyph(b, "Off", (std::string(icon) + "_off").c_str());
  faces.off->SetActive(false);
  auto* t = ui::Text(ui::Child(box, (std::string(name) + "Title").c_str(), {0.5f, 0.5f}, {105, y + 50}, {590, 70}),
                     title, 50, Color::White());
  t->align = engine::TextAlign::Left;
  // Room for two lines of large text.
  auto* l = ui::Text(ui::Child(box, (std::string(name) + "Line").c_str(), {0.5f, 0.5f}, {105, y - 50}, {590, 150}),
                     line, 36, kSoft, false);
  l->align = engine::TextAlign::Left;
  l->wrap = true;
}
}  // namespace

AccessibilityOptions* BuildAccessibilityOptions(SceneObject* panelObj, BasePanel* panel) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"icon_access", "icon_marks", "icon_marks_off", "icon_motion", "icon_motion_off",
                             "icon_text", "icon_text_off"})
    res.LoadSprite(sprite);
  // Made before the buttons, because their callbacks capture this raw pointer and Row writes the
  // faces into its fields. It must outlive any tap on them.
  auto* options = panelObj->AddComponent<AccessibilityOptions>();
  options->panel = panel;
  ui::RoundButton(panelObj, "AccessibilityButton", {1.f, 1.f}, {-110, -110}, 150, "icon_access",
                  [options] { options->Open(); });

  SceneObject* dialog = ui::StretchedChild(panelObj, "AccessibilityOptions");
  // As a raycast target the dim sheet takes the taps beside the box, which would otherwise reach
  // the settings behind.
  ui::Image(ui::WindowChild(dialog, "Dim"), "dim", {1, 1, 1, 0.6f})->raycastTarget = true;
  SceneObject* box = ui::Child(dialog, "Dialog", {0.5f, 0.5f}, {0, 0}, {900, 1100});
  ui::Image(box, "dialog_box");
  SceneObject* ribbon = ui::Child(box, "Ribbon", {0.5f, 0.5f}, {0, 520}, {760, 190});
  ui::Image(ribbon, "dialog_ribbon");
  ui::Text(ui::Child(ribbon, "Title", {0.5f, 0.5f}, {0, 12}, {620, 110}), "ACCESSIBILITY", 70, Color::White());
  Row(box, "TileMarksButton", 300, "icon_marks", "TILE MARKS", "A shape on every tile and colours apart for every eye.",
      options->tileMarks, [options] { options->OnTileMarks(); });
  Row(box, "ReduceMotionButton", 95, "icon_motion", "REDUCE MOTION", "No shaking, bursts or bounces; fades for slides.",
      options->reduceMotion, [options] { options->OnReduceMotion(); });
  Row(box, "LargeTextButton", -110, "icon_text", "LARGE TEXT", "Every word a quarter larger.", options->largeText,
      [options] { options->OnLargeText(); });
  // The game's keys, for those who play without a touch screen.
  auto* keys = ui::Text(ui::Child(box, "KeysHelp", {0.5f, 0.5f}, {0, -292}, {780, 150}),
                        "Keys: arrows and Q, E, A, D move on the board, Space links and merges, Esc drops the chain, H, "
                        "M and U are the power-ups, Tab goes through the buttons.",
                        32, kSoft, false);
  keys->wrap = true;
  ui::PillButton(box, "AccessibilityCloseButton", {0.5f, 0.5f}, {0, -428}, 440, "btn_pill_green", "OK",
                 [options] { options->Close(); });
  dialog->SetActive(false);
  options->dialog = dialog;
  return options;
}

}  // namespace screens
