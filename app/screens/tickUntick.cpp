/*
 * Edits the player's avatar and nickname against the preference store. Start-up restores the
 * stored avatar and wires the buttons; a tap then only marks a picture as pending in
 * selectedImage, and the save button writes it together with the typed nickname. The name shown is
 * read from the store each time, so the store has to be up to date before it is refreshed.
 */
#include "app/screens/tickUntick.h"

#include "app/store/PrefKeys.h"
#include "engine/InputField.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"
#include "online/LeaderboardForms.h"

using engine::Prefs;

namespace {

// Cuts whitespace at both ends and keeps it inside: "  Ann Lee " becomes "Ann Lee". Text of
// whitespace alone becomes empty, which ApplyChanges takes as no nickname.
std::string Trimmed(const std::string& s) {
  const char* space = " \t\r\n\v\f";
  const size_t a = s.find_first_not_of(space);
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(space) - a + 1);
}

engine::ImageVisual* PictureOf(engine::SceneObject* button) {
  return button ? button->GetComponent<engine::ImageVisual>() : nullptr;
}

}  // namespace

void tickUntick::ShowName() {
  const std::string nickname = Prefs().GetString(PrefKeys::Nickname, "");
  std::string name = nickname.empty() ? Prefs().GetString(PrefKeys::UserID, "Guest_Unknown") : nickname;
  // A guest id is cut; a nickname never is.
  if (name.rfind("Guest_", 0) == 0 && leaderboardforms::Characters(name) > 10)
    name = leaderboardforms::FirstCharacters(name, 10) + "...";
  if (nicknameDisplayText) nicknameDisplayText->text = name;
  if (nicknameInputField) {
    // Without a nickname the field shows the id as its hint, not as text: a
    // save for a new avatar alone must not make the cut id the nickname.
    if (nickname.empty() && nicknameInputField->placeholder) {
      nicknameInputField->placeholder->text = name;
      nicknameInputField->SetText("");
    } else {
      nicknameInputField->SetText(name);
    }
  }
}

// Clears only the state on screen; the stored values must be reset before this call, because
// ShowName reads them again. An empty defaultPicture leaves the present picture.
void tickUntick::Forget(const std::string& defaultPicture) {
  selectedImage.clear();
  for (auto& [b, tick] : buttonChildImages)
    if (tick) tick->SetActive(false);
  if (profileBackground && !defaultPicture.empty()) profileBackground->sprite = defaultPicture;
  ShowName();
}

void tickUntick::OnStarted() {
  ShowName();
  if (Prefs().HasKey(PrefKeys::SelectedAvatar)) {
    const std::string saved = Prefs().GetString(PrefKeys::SelectedAvatar, "");
    for (engine::SceneObject* b : buttons) {
      engine::ImageVisual* picture = PictureOf(b);
      // The avatar is found by its picture, not by the stored index; without a match nothing
      // becomes pending.
      if (!picture || picture->sprite != saved) continue;
      SelectImage(b);
      if (profileBackground) profileBackground->sprite = picture->sprite;
      break;
    }
  }
  for (engine::SceneObject* b : buttons) {
    if (!b) continue;
    engine::SceneObject* tick = b->ChildCount() > 0 ? b->Child(0) : nullptr;
    // A button without a child is kept with a null tick, hence the null checks wherever the map is
    // walked.
    buttonChildImages[b] = tick;
    if (tick) tick->SetActive(false);
    if (auto* push = b->GetComponent<engine::PushButton>()) push->AddOnClick([this, b] { SelectImage(b); });
  }
  if (auto* push = saveButton ? saveButton->GetComponent<engine::PushButton>() : nullptr)
    push->AddOnClick([this] { ApplyChanges(); });
}

void tickUntick::SelectImage(engine::SceneObject* button) {
  if (engine::ImageVisual* picture = PictureOf(button)) {
    selectedImage = picture->sprite;
    // The stored index is the position in buttons, so reordering that list changes what an already
    // stored index means.
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == button) Prefs().SetInt(PrefKeys::SelectedAvatarIndex, static_cast<int>(i));
  }
  for (auto& [b, tick] : buttonChildImages)
    if (tick) tick->SetActive(b == button);
}

void tickUntick::ApplyChanges() {
  if (!selectedImage.empty()) {
    if (profileBackground) profileBackground->sprite = selectedImage;
    Prefs().SetString(PrefKeys::SelectedAvatar, selectedImage);
  }
  // An empty field leaves the stored nickname as it is, so an avatar can be saved alone.
  const std::string nickname = Trimmed(nicknameInputField ? nicknameInputField->Text() : std::string());
  if (!nickname.empty()) {
    Prefs().SetString(PrefKeys::Nickname, nickname);
    if (nicknameDisplayText) nicknameDisplayText->text = nickname;
  }
  Prefs().Save();
  // Called after the store is written, so the listener can read the new values.
  if (onApplied) onApplied();
}
