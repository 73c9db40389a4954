// Panels: every full screen of the game derives from BasePanel.
//
// A panel gives its screen an entry animation when it is shown, a refresh of
// its text labels through the string tables, the `isEnd` guard that makes it
// ignore taps once it has started to leave, and three ways to leave: switch
// to another panel, run a function, or change scene.
//
// The animation itself is not the panel's business: the panel only sets the
// integer "AnimState" of its animator (`switchAnim`, an AnimParams). The
// game's default animation for it is PanelSwitchAnimation below.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class AnimParams;
class FadeGroup;
}  // namespace engine

// The default entry and leave animation of a panel. It lives on the object
// of an AnimParams and plays whenever that object's "AnimState" is set:
//   inValue   the object fades in (alpha 0 -> 1) and grows from 96 % to its
//             own scale;
//   outValue  it fades out and shrinks back to 96 %.
// Both take `duration` seconds of game time; the AnimParams'
// `currentStateLength` is set to the length of the one that runs. Other
// values stop the running animation where it is.
class PanelSwitchAnimation : public engine::Component {
 public:
  static constexpr const char* kParameter = "AnimState";
  int inValue = 0;
  int outValue = 1;
  float duration = 0.2f;
  float hiddenScale = 0.96f;  // of the object's own scale
  // Told the state value when its animation has played to the end.
  std::function<void(int state)> onFinished;

  void OnCreated() override;
  void OnHidden() override;
  void OnDestroyed() override;

  bool Playing() const;

 private:
  void OnState(int value);
  void Play(int state, float toAlpha, float toScale);

  engine::AnimParams* params_ = nullptr;
  engine::FadeGroup* group_ = nullptr;
  engine::Vec3 restScale_{1, 1, 1};
  // Shared with the AnimParams' change hook, so that the hook goes quiet when
  // this component is gone.
  std::shared_ptr<PanelSwitchAnimation*> self_;
};

class BasePanel : public engine::Component {
 public:
  using Function = std::function<void()>;

 protected:
  int PANEL_IN = 0;   // "AnimState" when the panel is shown
  int PANEL_OUT = 1;  // "AnimState" when it leaves for another scene

 public:
  // Set once the panel has started to leave (or a derived panel locked it);
  // tap handlers check it first. Hiding the panel clears it.
  bool isEnd = false;
  // The switch animator; found on the panel's object when the scene did not
  // set one. May be absent: a panel without one leaves at once.
  engine::AnimParams* switchAnim = nullptr;
  engine::SceneObject* nextGO = nullptr;  // the panel to show next
  std::string nextScene;                  // the scene to change to
  Function nextFunction;                  // the function to run next
  // Wait before a scene change starts its leave animation, so that the
  // button's own feedback is seen.
  static constexpr float outBtnWaitTime = 0.16f;
  // Gives an animator of the panel's object that has no PanelSwitchAnimation
  // the default one. Set it false before the panel is created to animate
  // the panel some other way.
  bool useDefaultSwitchAnimation = true;
  // Where a switch records the panel that began it: the scene root's
  // `prePanel` while a scene root exists, otherwise nowhere.
  static inline BasePanel** previousPanel = nullptr;

  ~BasePanel() override;

  void OnCreated() override;
  // Derived panels call these first in their own show and hide steps.
  void OnShown() override;
  void OnHidden() override;

  // Called on a panel that ReactivatePanel brings back.
  virtual void OnPanelReactivated() {}

  // Sets "AnimState" to `value` when the panel has an animator.
  void PlaySwitchAnim(int value);
  // Every active text label at or below the panel takes its text from the
  // string tables (keyed by the name of the label's object, with its current
  // text as the default); the two characters backslash and n become a line
  // break.
  void LocalizationLabel();

  // The leaving operations. Each returns at once and does nothing while the
  // panel is already leaving. With an animator they act at the end of the
  // current frame (the scene change after its leave animation); without one
  // they act at once.
  // Hides this panel and shows `target`; this panel becomes the scene root's
  // `prePanel`.
  void NextPanel(engine::SceneObject* target);
  // The same, and then tells the panel of `existingPanel` it was brought
  // back (OnPanelReactivated).
  void ReactivatePanel(engine::SceneObject* existingPanel);
  // Runs `function` and leaves the panel shown: the function decides.
  void NextFunction(Function function);
  // Changes to the scene `sceneName` through LoadingPanel::NextScene.
  void NextScene(const std::string& sceneName);

  // Replaces each backslash-n pair of `text` by a line break.
  static std::string WithLineBreaks(const std::string& text);

 protected:
  BasePanel() = default;

 private:
  void FindAnimator();
  bool BeginLeaving();  // false when already leaving
  void RecordAsPrevious();
  void SwitchTo(engine::SceneObject* target, bool reactivate);
  void SwitchNow(bool reactivate);
  void RunNextFunction();
  engine::Routine SwitchAtEndOfFrame(bool reactivate);
  engine::Routine FunctionAtEndOfFrame();
  engine::Routine SceneChangeSequence();
};
