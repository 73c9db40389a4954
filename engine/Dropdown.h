// A drop-down list: a button that shows the chosen option (its caption
// text and picture) and, pressed, opens the list of every option; pressing
// an option chooses it and closes the list.
//
// The list object (`list`) is hidden while the drop-down is closed; the
// option rows are built under `content` (the list itself when unset, or a
// scroll view's content inside it), one below the other from the top, by
// `makeRow`. Each row is named after the drop-down's object, "Item_" and
// the option's id (its index when it has none), so scripts can press one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Multicast.h"
#include "engine/SceneObject.h"

namespace engine {

class TextVisual;
class ImageVisual;

struct DropdownOption {
  std::string text;
  std::string image;  // a sprite name; empty for none
  Color color = Color::White();
  std::string id;  // names the option's row
};

class Dropdown : public Component {
 public:
  using RowFactory = std::function<SceneObject*(SceneObject* parent, const std::string& name, const DropdownOption&)>;

  TextVisual* captionText = nullptr;    // shows the chosen option's text
  ImageVisual* captionImage = nullptr;  // and its picture
  SceneObject* list = nullptr;
  SceneObject* content = nullptr;
  float rowHeight = 110.f;  // layout units
  // Builds a row (its object, with a PushButton the drop-down hooks); when
  // unset a row is a text across the content's width.
  RowFactory makeRow;
  // Told the new index whenever the value changes (not by
  // SetValueWithoutNotify).
  Multicast<int> onValueChanged;

  const std::vector<DropdownOption>& Options() const { return options_; }
  void ClearOptions();
  void AddOptions(const std::vector<DropdownOption>& options);
  int Value() const { return value_; }
  // Kept within the options (0 when there are none); tells the listeners
  // when the value changes.
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  // Shows the chosen option in the caption.
  void RefreshShownValue();

  bool IsExpanded() const;
  void Show();  // opens the list
  void Hide();  // closes it

  void OnCreated() override;
  void OnHidden() override;

 private:
  void Rebuild();
  void Choose(int index);
  int Clamp(int index) const;

  std::vector<DropdownOption> options_;
  std::vector<SceneObject*> rows_;
  int value_ = 0;
  bool dirty_ = true;  // rows to build again before the list opens
};

}  // namespace engine
