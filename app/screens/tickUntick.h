// The avatar and nickname editor of the profile screen: a tap on an avatar
// ticks it (and remembers its index at once); the save button puts the
// ticked avatar on the profile and keeps the nickname typed, trimmed, when
// it is not empty.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
class ImageVisual;
class InputField;
}  // namespace engine

class tickUntick : public engine::Component {
 public:
  std::vector<engine::SceneObject*> buttons;  // the avatar buttons, in index order
  // Each avatar button's tick mark: its first child.
  std::map<engine::SceneObject*, engine::SceneObject*> buttonChildImages;
  engine::InputField* nicknameInputField = nullptr;
  engine::TextVisual* nicknameDisplayText = nullptr;
  engine::ImageVisual* profileBackground = nullptr;
  engine::SceneObject* saveButton = nullptr;
  std::string selectedImage;  // the picture pending a save; empty: none
  // Told after a save (the profile refreshes its labels).
  std::function<void()> onApplied;

  void OnStarted() override;
  void SelectImage(engine::SceneObject* button);
  void ApplyChanges();
  // Shows the stored name: the nickname, or the cut guest id as the field's
  // hint. At the start and whenever the profile shows.
  void ShowName();
  // A new player (the full reset): no pending avatar, no tick, the default
  // picture and the new name.
  void Forget(const std::string& defaultPicture);
};
