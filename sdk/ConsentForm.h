// The consent service's form, over every screen until the player answers:
// accept all, reject all, or manage (a switch for personalised ads and one
// for analytics, then confirm). Rejecting changes no part of the game but
// the ads' choice and the analytics.
//
// Controls: `ConsentAcceptButton`, `ConsentRejectButton`,
// `ConsentManageButton`; on the manage page `ConsentAdsSwitch`,
// `ConsentAnalyticsSwitch` and `ConsentConfirmButton`.
//
// The component lives on an object outside the canvas and owns the consent
// service of the run (SimulatedConsent), which it makes current.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "sdk/ConsentService.h"

namespace engine {
class ImageVisual;
class TextVisual;
}

namespace sdk {

class ConsentForm : public engine::Component, public ConsentFormView {
 public:
  // Takes the service of the run, makes it current and draws its form.
  void Use(std::unique_ptr<SimulatedConsent> consent);
  SimulatedConsent* Service() const { return service_.get(); }

  // Builds the form as a last child of `canvas`, hidden.
  void Attach(engine::SceneObject* canvas);
  bool Showing() const;

  void Present(std::function<void(const ConsentChoice&)> answer) override;

  // The controls.
  void OnAccept();
  void OnReject();
  void OnManage();
  void OnConfirm();
  void ToggleAds();
  void ToggleAnalytics();

  void OnFrame() override;
  void OnDestroyed() override;

 private:
  // A label of the form in the game's language (its English text is the key).
  engine::TextVisual* Text(engine::SceneObject* o, const std::string& english, float size, engine::Color c,
                           bool bold = true);
  void Track(engine::SceneObject* control);
  void Translate();
  std::vector<std::pair<engine::TextVisual*, std::string>> texts_;
  void Answer(const ConsentChoice& choice);
  void ShowSwitches();

  std::unique_ptr<SimulatedConsent> service_;
  std::function<void(const ConsentChoice&)> answer_;
  engine::SceneObject* form_ = nullptr;
  engine::SceneObject* choices_ = nullptr;  // the first page's buttons and text
  engine::SceneObject* manage_ = nullptr;   // the switches and the confirm
  engine::ImageVisual* adsSwitch_ = nullptr;
  engine::ImageVisual* analyticsSwitch_ = nullptr;
  bool ads_ = false, analytics_ = false;
};

}  // namespace sdk
