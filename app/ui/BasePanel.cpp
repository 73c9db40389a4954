/*
 * Runs a panel's arrival and departure. Showing a panel finds its animator, sets the state integer
 * on it and re-reads the labels; the hook that PanelSwitchAnimation puts on the animator turns
 * that integer into a tween of fade and scale. The ways of leaving all pass BeginLeaving first and
 * store their target in a member. They then act at once, or through a routine that waits for the
 * end of the frame when there is an animator. isEnd stays set until the panel is shown or hidden
 * again, so the first exit wins.
 */
#include "app/ui/BasePanel.h"

#include <utility>
#include <vector>

#include "app/strings/Localization.h"
#include "app/ui/LoadingPanel.h"
#include "engine/Accessibility.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/Visuals.h"

// ------------------------------------------------- PanelSwitchAnimation ---

void PanelSwitchAnimation::OnCreated() {
  params_ = Object()->GetComponent<engine::AnimParams>();
  if (!params_) return;  // nothing to watch: no animation
  group_ = Object()->GetComponent<engine::FadeGroup>();
  if (!group_) group_ = Object()->AddComponent<engine::FadeGroup>();
  // Read once here; later animations compute their targets from it, so a scale set from outside
  // afterwards is lost at the next state change.
  restScale_ = Object()->LocalScale();
  self_ = std::make_shared<PanelSwitchAnimation*>(this);
  // Keep whatever else listens to the parameters.
  auto previous = std::move(params_->onChanged);
  // The hook can outlive this component, so it holds the shared cell weakly: after OnDestroyed the
  // call stops here, while the earlier listener still gets its turn.
  std::weak_ptr<PanelSwitchAnimation*> weak = self_;
  params_->onChanged = [previous = std::move(previous), weak](const std::string& name, int value) {
    if (previous) previous(name, value);
    if (name != kParameter) return;
    if (auto self = weak.lock(); self && *self) (*self)->OnState(value);
  };
}

void PanelSwitchAnimation::OnState(int value) {
  if (value == inValue) {
    // The entry always starts from nothing, also on a panel shown again.
    group_->alpha = 0.f;
    // Alpha and scale must be set before Play, which takes the current ones as its starting point.
    Object()->SetLocalScale(engine::access::ReduceMotion() ? restScale_ : restScale_ * hiddenScale);
    Play(value, 1.f, 1.f);
  } else if (value == outValue) {
    // Leaving starts from whatever is showing: an entry cut off at alpha 0.5 fades from 0.5 to 0
    // without a jump.
    Play(value, 0.f, hiddenScale);
  } else {
    GetScene().Tweens().Kill(this);
  }
}

void PanelSwitchAnimation::Play(int state, float toAlpha, float toScale) {
  auto& tweens = GetScene().Tweens();
  // Tweens are keyed by this component, so a new state replaces the running one instead of both
  // writing the same alpha and scale.
  tweens.Kill(this);
  // SceneChangeSequence waits for this length before it changes the scene.
  params_->currentStateLength = duration;
  const float fromAlpha = group_->alpha;
  const engine::Vec3 fromScale = Object()->LocalScale();
  // With less motion the screen only fades.
  const engine::Vec3 target = engine::access::ReduceMotion() ? restScale_ : restScale_ * toScale;
  // The tween keeps raw pointers, which is why OnHidden and OnDestroyed kill it.
  engine::FadeGroup* group = group_;
  engine::SceneObject* obj = Object();
  tweens
      .Custom(this, duration, nullptr,
              [group, obj, fromAlpha, toAlpha, fromScale, target](float k) {
                // Leaving from full view with an own scale of 1, k = 0.5 gives alpha 0.5 and scale
                // 0.98.
                group->alpha = engine::math::Lerp(fromAlpha, toAlpha, k);
                obj->SetLocalScale(fromScale + (target - fromScale) * k);
              })
      .OnComplete([this, state] {
        if (onFinished) onFinished(state);
      });
}

bool PanelSwitchAnimation::Playing() const { return GetScene().Tweens().IsTweening(this); }

void PanelSwitchAnimation::OnHidden() {
  // A hidden panel does not go on animating; the next state starts afresh.
  GetScene().Tweens().Kill(this);
}

void PanelSwitchAnimation::OnDestroyed() {
  GetScene().Tweens().Kill(this);
  if (self_) *self_ = nullptr;
  self_.reset();
}

// ------------------------------------------------------------ BasePanel ---

BasePanel::~BasePanel() {
  // Another panel may have been recorded since; only a record of this one is cleared.
  if (previousPanel && *previousPanel == this) *previousPanel = nullptr;
}

void BasePanel::FindAnimator() {
  if (!switchAnim) switchAnim = Object()->GetComponent<engine::AnimParams>();
  if (!switchAnim || !useDefaultSwitchAnimation) return;
  engine::SceneObject* animated = switchAnim->Object();
  if (!animated->GetComponent<PanelSwitchAnimation>()) {
    auto* anim = animated->AddComponent<PanelSwitchAnimation>();
    // Copied only when the animation is added, so a derived panel that renumbers its states has to
    // do so before FindAnimator first runs.
    anim->inValue = PANEL_IN;
    anim->outValue = PANEL_OUT;
  }
}

void BasePanel::OnCreated() { FindAnimator(); }

void BasePanel::OnShown() {
  isEnd = false;
  // Tried again at each show, for an animator that was not there at creation. It has to come
  // before PlaySwitchAnim, or no hook would hear the entry state.
  FindAnimator();
  PlaySwitchAnim(PANEL_IN);
  LocalizationLabel();
}

void BasePanel::OnHidden() { isEnd = false; }

void BasePanel::PlaySwitchAnim(int value) {
  if (switchAnim) switchAnim->SetInteger(PanelSwitchAnimation::kParameter, value);
}

std::string BasePanel::WithLineBreaks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The four characters a, backslash, n, b become three: a, a line break, b. A backslash at the
    // very end has no partner and is copied as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

void BasePanel::LocalizationLabel() {
  std::vector<engine::TextVisual*> labels;
  Object()->GetComponentsInChildren(labels, false);
  const Localization& tables = Localization::getInstance();
  for (engine::TextVisual* label : labels)
    label->text = WithLineBreaks(tables.getLocalString(label->Object()->Name(), label->text));
}

bool BasePanel::BeginLeaving() {
  if (isEnd) return false;
  isEnd = true;
  return true;
}

void BasePanel::RecordAsPrevious() {
  if (previousPanel) *previousPanel = this;
}

void BasePanel::SwitchNow(bool reactivate) {
  engine::SceneObject* target = nextGO;
  // Hiding this panel stops the routine that may be running this; it still
  // finishes this step.
  Object()->SetActive(false);
  // A null target still hides this panel; nothing takes its place.
  if (!target) return;
  target->SetActive(true);
  if (!reactivate) return;
  if (auto* panel = target->GetComponent<BasePanel>()) panel->OnPanelReactivated();
}

engine::Routine BasePanel::SwitchAtEndOfFrame(bool reactivate) {
  co_await engine::EndOfFrame();
  SwitchNow(reactivate);
}

void BasePanel::SwitchTo(engine::SceneObject* target, bool reactivate) {
  if (!BeginLeaving()) return;
  nextGO = target;
  RecordAsPrevious();
  if (switchAnim)
    StartRoutine(SwitchAtEndOfFrame(reactivate));
  else
    SwitchNow(reactivate);
}

void BasePanel::NextPanel(engine::SceneObject* target) { SwitchTo(target, false); }

void BasePanel::ReactivatePanel(engine::SceneObject* existingPanel) { SwitchTo(existingPanel, true); }

void BasePanel::RunNextFunction() {
  // Forget it before it runs: it may well leave through this panel again.
  Function function = std::move(nextFunction);
  // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
  nextFunction = nullptr;
  if (function) function();
}

engine::Routine BasePanel::FunctionAtEndOfFrame() {
  co_await engine::EndOfFrame();
  RunNextFunction();
}

void BasePanel::NextFunction(Function function) {
  if (!BeginLeaving()) return;
  // The panel stays shown with isEnd set, so further exits are refused until it is hidden, shown
  // again or isEnd is cleared.
  nextFunction = std::move(function);
  if (switchAnim) {
    StartRoutine(FunctionAtEndOfFrame());
  } else {
    // Run a copy: the function may replace `nextFunction` while it runs.
    Function now = nextFunction;
    if (now) now();
  }
}

engine::Routine BasePanel::SceneChangeSequence() {
  co_await engine::Wait(outBtnWaitTime);
  PlaySwitchAnim(PANEL_OUT);
  co_await engine::EndOfFrame();
  // Read only after PANEL_OUT has been set, as the animation writes its length then. With the
  // defaults the waits add up to 0.16 + 0.2 = 0.36 seconds.
  co_await engine::Wait(switchAnim ? switchAnim->currentStateLength : 0.f);
  LoadingPanel::NextScene(nextScene);
}

void BasePanel::NextScene(const std::string& sceneName) {
  if (!BeginLeaving()) return;
  nextScene = sceneName;
  if (switchAnim)
    StartRoutine(SceneChangeSequence());
  else
    LoadingPanel::NextScene(nextScene);
}
