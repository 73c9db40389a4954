// The profile screen: a popup with the player's avatar, name and id, coins,
// current score, highest block and global rank (AuthManager), and the
// nickname and avatar editor (tickUntick).
#pragma once

#include <string>

#include "app/screens/ScreenPopup.h"
#include "engine/Routine.h"

class AuthManager;
class tickUntick;

class ProfilePanel : public ScreenPopup {
 public:
  static constexpr float kSavedSeconds = 1.5f;
  AuthManager* auth = nullptr;
  tickUntick* editor = nullptr;
  engine::SceneObject* savedNote = nullptr;  // "Saved!" after a save; may be absent
  std::string defaultAvatar;                 // the picture before any choice

  void OnCreated() override;
  // Every opening shows the identity as stored now (a reset may have
  // changed it since the last one).
  void OnShown() override;
  // After a save: the labels follow the new name and avatar.
  void OnSaved();
  // The full reset made a new player: the labels, the picture and the
  // editor forget the old one.
  void ForgetPlayer();

 private:
  engine::Routine ShowSaved();
};
