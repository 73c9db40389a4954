// The focus of the keyboard and game controllers on every screen: Tab and
// Shift+Tab go through the controls the player can reach in reading order
// (mirrored for right-to-left languages), the arrows, the d-pad and the
// stick go to the nearest control that way, Enter, Space and a pad's A press
// the focused one, and Escape and B are the back key. A focus area (the
// board) takes the focus like a control and keeps a focus of its own inside.
// The ring shows while the player uses keys or a pad and hides at the next
// touch or click; the mouse and touch work beside it as before.
//
// The same list of reachable controls, named in the player's language, is
// what a screen reader follows (Platform::SetAccessibleControls).
#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/Focus.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"

namespace ui {

class FocusNavigator : public engine::Visual {
 public:
  // One stop of the focus: a button, or a focus area.
  struct Stop {
    engine::SceneObject* object = nullptr;
    engine::PushButton* button = nullptr;
    engine::FocusArea* area = nullptr;
    engine::Vec2 min, max;  // world bounds
    bool enabled = true;    // a greyed button is passed over by the focus
    engine::Vec2 Centre() const { return (min + max) * 0.5f; }
  };

  // The navigator of the running scene, if it has one.
  static FocusNavigator* Current();

  // The controls the player can reach now (shown, not faded out, not under
  // a dialog or a dim: a tap on their middle would reach them), in reading
  // order: rows from the top, each from the reading side.
  std::vector<Stop> ReachableStops() const;
  // The focused stop's object, if one is focused and still reachable.
  engine::SceneObject* FocusedObject() const;
  engine::FocusArea* FocusedArea() const;
  bool RingShown() const { return ringShown_; }
  // What the state dump shows: the focused control's name or the focused
  // cell, none before the focus first moves.
  std::optional<std::string> FocusedName() const;
  std::optional<std::array<int, 2>> FocusedCell() const;

  // Handles one key or pad press (the scene's key router does for every
  // press of a frame).
  void HandleKey(const engine::KeyPress& key);
  // Presses the reachable control named `name` as Enter would (the page's
  // accessible mirror): false when there is none now.
  bool Press(const std::string& name);

  // The controls as a screen reader hears them.
  std::vector<platform::AccessibleControl> AccessibleControls() const;
  // The name a reader says for a control, in the selected language.
  static std::string AccessibleName(const engine::SceneObject* object);

  void OnCreated() override;
  void OnDestroyed() override;
  void OnFrame() override;
  void Draw(engine::DrawContext& ctx) override;

 private:
  void Route();
  // Tells the platform the controls, when they changed.
  void Publish();
  engine::Routine PublishLater();
  engine::RoutineHandle later_;
  void Focus(const Stop& stop, std::optional<engine::Vec2> from);
  void ClearFocus();
  // Makes sure the focus is on a reachable stop: the preferred control of
  // the screen that shows, the board, or the first in reading order.
  // Returns whether the focus moved.
  bool KeepFocusValid(const std::vector<Stop>& stops);
  void Step(int by);
  void MoveTowards(engine::FocusMove move);
  void Activate();
  bool PressFirst(const std::vector<const char*>& names);
  void ShowRing(bool shown);
  const Stop* Find(const std::vector<Stop>& stops, const engine::SceneObject* object) const;

  engine::SceneObject* focused_ = nullptr;  // compared only, never followed unless reachable
  std::string focusedName_;
  // The first controls (and areas) that showed at the last look.
  std::set<std::string> starts_;
  bool ringShown_ = false;
  uint64_t publishedFrame_ = 0;
  // The stops the key router found this frame, for the drawing.
  std::vector<Stop> frameStops_;
  uint64_t frameStopsAt_ = 0;
  std::vector<platform::AccessibleControl> published_;
  std::string publishedLanguage_;
};

}  // namespace ui
