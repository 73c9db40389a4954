/*
 * Builds the pause screen once as a hidden tree of objects and wires it to one PausePanel. Sprites
 * are loaded first, then the panel object gets its components, then the dialog's buttons are made
 * with callbacks that call back into the panel. The glyphs and the music source go into the
 * panel's fields, and last the panel itself is stored on the UIManager, which must therefore exist
 * before the call.
 */
#include "app/screens/PausePanelLayout.h"

#include "app/screens/PausePanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "engine/Resources.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"

namespace screens {

using engine::SceneObject;
using ui::Child;
using ui::RoomChild;

namespace {

constexpr float kPillWidth = 560.f;
constexpr float kRoundSize = 160.f;
// The row of round buttons, centred on the card: sound, music, settings.
constexpr float kRoundSpacing = 230.f;
constexpr float kDimAlpha = 0.6f;

}  // namespace

SceneObject* BuildPauseScreen(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite :
       {"dim", "dialog_box", "dialog_ribbon", "btn_pill_green", "btn_pill_blue", "btn_pill_grey", "btn_round",
        "icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off", "icon_settings"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "PausePanel");
  // Hidden before the components and children go on, so the half-built screen is not shown;
  // nothing here switches it on again.
  panelObj->SetActive(false);
  panelObj->AddComponent<engine::AnimParams>();
  auto* switchAnim = panelObj->AddComponent<PanelSwitchAnimation>();
  auto* panel = panelObj->AddComponent<PausePanel>();
  // Only the end of the entry animation reaches AfterAnimIn: a finished state other than inValue
  // is ignored. Both captured pointers belong to components of panelObj.
  switchAnim->onFinished = [panel, switchAnim](int state) {
    if (state == switchAnim->inValue) panel->AfterAnimIn();
  };

  // The dimmed game behind takes no taps.
  SceneObject* dim = ui::WindowChild(panelObj, "Dim");
  ui::Image(dim, "dim", {1, 1, 1, kDimAlpha})->raycastTarget = true;

  SceneObject* box = Child(panelObj, "Dialog", {0.5f, 0.5f}, {0, -20}, {900, 1100});
  ui::Image(box, "dialog_box");
  // The dialog is 1100 high, so its top edge is 550 above the centre; at 520 the ribbon lies
  // across that edge.
  SceneObject* ribbon = Child(box, "Ribbon", {0.5f, 0.5f}, {0, 520}, {720, 180});
  ui::Ribbon(ribbon);
  ui::Text(RoomChild(ribbon, "txtPause"), "PAUSED", 84, engine::Color::White());

  // The three pills stand 200 units apart (270, 70, -130), so a new one needs the whole column
  // moved.
  ui::PillButton(box, "ResumeButton", {0.5f, 0.5f}, {0, 270}, kPillWidth, "btn_pill_green", "RESUME",
                 [panel] { panel->OnResume(); });
  ui::PillButton(box, "RestartButton", {0.5f, 0.5f}, {0, 70}, kPillWidth, "btn_pill_blue", "RESTART",
                 [panel] { panel->OnRestart(); });
  ui::PillButton(box, "HomeButton", {0.5f, 0.5f}, {0, -130}, kPillWidth, "btn_pill_grey", "HOME",
                 [panel] { panel->OnBack(); });

  // No icon is passed, because the button carries two glyphs instead, one for each state. The
  // panel keeps pointers to both. With a spacing of 230 and a size of 160, neighbouring round
  // buttons are 70 units apart.
  SceneObject* sound = ui::RoundButton(box, "SoundButton", {0.5f, 0.5f}, {-kRoundSpacing, -350}, kRoundSize,
                                       nullptr, [panel] { panel->OnSoundButton(); });
  panel->soundOn = ui::Glyph(sound, "SoundOn", "icon_sound_on");
  panel->soundOff = ui::Glyph(sound, "SoundOff", "icon_sound_off");
  SceneObject* music = ui::RoundButton(box, "MusicButton", {0.5f, 0.5f}, {0, -350}, kRoundSize, nullptr,
                                       [panel] { panel->OnMusicButton(); });
  panel->musicOn = ui::Glyph(music, "MusicOn", "icon_music_on");
  panel->musicOff = ui::Glyph(music, "MusicOff", "icon_music_off");
  ui::RoundButton(box, "PauseSettingsButton", {0.5f, 0.5f}, {kRoundSpacing, -350}, kRoundSize, "icon_settings",
                  [panel] { panel->OnSetting(); });

  // The pause music: it plays on while effects are switched off.
  auto* tune = panelObj->AddComponent<engine::SoundSource>();
  tune->clip = "music/menu";
  tune->loop = true;
  tune->kind = engine::SoundKind::Music;
  // Both fields point at the same source, so a change made through one is also seen through the
  // other.
  panel->musicSource = tune;
  panel->mainSound = tune;

  root->pausePanel = panel;
  return panelObj;
}

}  // namespace screens
