/*
 * Drives the pause screen: its exits, its two audio switches and the music that plays while it
 * shows. Each exit stores the entry and leave values first, then hands its work to NextFunction or
 * NextPanel; once isEnd is set, taps do nothing. The preferences hold the sound and music
 * settings, and a missing key counts as on. ShowSwitches draws the icons from those stored values,
 * so a switch has to store its new value before it redraws.
 */
#include "app/screens/PausePanel.h"

#include "ads/KelmarAdsInstance.h"
#include "app/audio/AudioSystem.h"
#include "app/screens/GamePanel.h"
#include "app/screens/MenuPanel.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/UIManager.h"
#include "app/store/PrefKeys.h"
#include "board/Res.h"
#include "engine/PreferenceStore.h"
#include "engine/SoundSource.h"

using engine::Prefs;

namespace {

// Either object may be null; the other one is still set.
void ShowOne(engine::SceneObject* on, engine::SceneObject* off, bool isOn) {
  if (on) on->SetActive(isOn);
  if (off) off->SetActive(!isOn);
}

bool MusicOn() {
  return Prefs().GetInt(PrefKeys::MusicState, 1) == 1;
}

void Click() {
  AudioSystem::playEffect(Res::SFX_BTN);
}

}  // namespace

// OnShown copies PANEL_IN into the animation's inValue, which the layout's finish callback
// compares with the finished state to recognise the entry.
void PausePanel::SetAnimValues(int in, int out) {
  PANEL_IN = in;
  PANEL_OUT = out;
}

void PausePanel::OnShown() {
  // Whichever value the last button set, the screen comes in with the
  // entry animation.
  if (switchAnim)
    if (auto* anim = switchAnim->Object()->GetComponent<PanelSwitchAnimation>()) anim->inValue = PANEL_IN;
  BasePanel::OnShown();
  const bool soundIsOn = Prefs().GetInt(PrefKeys::SoundState, 1) == 1;
  AudioSystem::isSound = soundIsOn;
  for (engine::SoundSource* s : MainMenuSFX)
    if (s) s->SetMute(!soundIsOn);
  ShowSwitches();
  // Acts only where the track and the setting disagree, so music that is already playing is not
  // started a second time.
  if (musicSource && musicSource->IsActiveAndEnabled()) {
    if (MusicOn() && !musicSource->IsPlaying())
      musicSource->Play();
    else if (!MusicOn() && musicSource->IsPlaying())
      musicSource->Pause();
  }
  // Zero means that no handler is held, so showing twice without hiding adds no second one. The
  // back key does the same as the resume button.
  if (UIManager* root = UIManager::selfInstance; root && root->kbl && backKeyHandler_ == 0)
    backKeyHandler_ = root->kbl->AddBackKeyHandler([this] { OnResume(); });
}

void PausePanel::OnHidden() {
  BasePanel::OnHidden();
  if (UIManager* root = UIManager::selfInstance; root && root->kbl && backKeyHandler_ != 0)
    root->kbl->RemoveBackKeyHandler(backKeyHandler_);
  // Cleared even when the listener is gone, so that the next showing can register again.
  backKeyHandler_ = 0;
}

void PausePanel::ShowSwitches() {
  ShowOne(soundOn, soundOff, Prefs().GetInt(PrefKeys::SoundState, 1) == 1);
  ShowOne(musicOn, musicOff, MusicOn());
}

void PausePanel::OnResume() {
  if (isEnd) return;
  Click();
  SetAnimValues(0, 1);
  // The panel is switched off before the game is told to resume.
  NextFunction([this] {
    Object()->SetActive(false);
    if (GamePanel* game = GamePanel::Current()) game->OnResume();
  });
}

void PausePanel::OnRestart() {
  if (isEnd) return;
  Click();
  SetAnimValues(0, 1);
  NextFunction([this] {
    Object()->SetActive(false);
    if (GamePanel* game = GamePanel::Current()) game->OnRestart();
  });
}

void PausePanel::OnBack() {
  if (isEnd) return;
  Click();
  SetAnimValues(0, 3);
  // The game closes before the change to the menu is requested; without a menu instance NextPanel
  // gets null.
  if (GamePanel* game = GamePanel::Current()) game->OnClose();
  NextPanel(MenuPanel::instance ? MenuPanel::instance->Object() : nullptr);
}

void PausePanel::OnSetting() {
  if (isEnd) return;
  // The settings screen comes later; until then the button is hidden.
  engine::SceneObject* settings = GamePanel::ScreenObject("SettingPanel");
  if (!settings) return;
  SetAnimValues(2, 3);
  NextPanel(settings);
}

void PausePanel::OnSoundSwitch(bool isOpen) {
  if (isEnd) return;
  AudioSystem::SwitchSound(isOpen);
  Prefs().SetInt(PrefKeys::SoundState, isOpen ? 1 : 0);
  Prefs().Save();
  ShowSwitches();
  Click();  // heard only when the sound has just been turned on
  // Effects fall silent; the music is exempt and plays on as its own switch
  // says.
  for (engine::SoundSource* s : MainMenuSFX)
    if (s) s->SetMute(!isOpen);
  // Has to follow the loop: if the music is also listed in MainMenuSFX, the loop has just muted
  // it.
  if (!isOpen && mainSound) mainSound->SetMute(false);
}

void PausePanel::OnMusicSwitch(bool isOpen) {
  if (isEnd) return;
  Prefs().SetInt(PrefKeys::MusicState, isOpen ? 1 : 0);
  Prefs().Save();
  ShowSwitches();
  Click();
  if (!musicSource || !musicSource->IsActiveAndEnabled()) return;
  // Music that was paused continues where it stopped; otherwise Play starts it, unless it is
  // already playing.
  if (!isOpen)
    musicSource->Pause();
  else if (musicSource->IsPaused())
    musicSource->UnPause();
  else if (!musicSource->IsPlaying())
    musicSource->Play();
}

void PausePanel::OnSoundButton() {
  // A stored value other than 1 counts as off, so the tap then turns the sound on.
  OnSoundSwitch(Prefs().GetInt(PrefKeys::SoundState, 1) != 1);
}

void PausePanel::OnMusicButton() {
  OnMusicSwitch(!MusicOn());
}

void PausePanel::AfterAnimIn() {
  if (UIManager* root = UIManager::selfInstance; root && root->KAinstance) root->KAinstance->ShowNGS(false);
}
