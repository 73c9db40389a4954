// The settings screen's accessibility switches, in a dialog over it: tile
// marks (a mark for each level and the colour-blind-safe palette), reduce
// motion and large text. Each is kept at once ("TileMarks", "ReduceMotion",
// "LargeText") and holds over a restart.
#pragma once

#include "engine/SceneObject.h"

class BasePanel;

class AccessibilityOptions : public engine::Component {
 public:
  BasePanel* panel = nullptr;  // the settings screen, whose leaving guards the taps
  engine::SceneObject* dialog = nullptr;
  struct Faces {
    engine::SceneObject* on = nullptr;
    engine::SceneObject* off = nullptr;
  } tileMarks, reduceMotion, largeText;

  void Open();
  void Close();
  bool IsOpen() const;
  void OnTileMarks();
  void OnReduceMotion();
  void OnLargeText();
  // Shows each switch at its side.
  void ShowSwitches();
};

namespace screens {
// Builds the button at the settings screen's top right and its dialog.
AccessibilityOptions* BuildAccessibilityOptions(engine::SceneObject* panelObj, BasePanel* panel);
}  // namespace screens
