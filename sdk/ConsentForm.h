// The consent service's form, over every screen until the player answers:
// accept all, reject all, or manage (a switch for personalised ads and one
// for analytics, then confirm). Rejecting changes no part of the game but
// the ads' choice and the analytics. Opened again from the privacy options,
// its switches start at the answer given, and the back key or its close
// control closes it without an answer.
//
// Controls: `ConsentAcceptButton`, `ConsentRejectButton`,
// `ConsentManageButton`; on the manage page `ConsentAdsSwitch`,
// `ConsentAnalyticsSwitch` and `ConsentConfirmButton`; on a form opened
// again `ConsentCloseButton`.
//
// The component lives on an object outside the canvas and owns the consent
// service of the run (SimulatedConsent), which it makes current.
#pragma once

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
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

  void Present(const ConsentFormRequest& request,
               std::function<void(const std::optional<ConsentChoice>&)> done) override;

  // The controls.
  void OnAccept();
  void OnReject();
  void OnManage();
  void OnConfirm();
  void ToggleAds();
  void ToggleAnalytics();
  // Closes a form opened again without an answer.
  void OnClose();

  void OnFrame() override;
  void OnDestroyed() override;

 private:
  // A label of the form in the game's language (its English text is the key).
  engine::TextVisual* Text(engine::SceneObject* o, const std::string& english, float size, engine::Color c,
                           bool bold = true);
  void Track(engine::SceneObject* control);
  void Translate();
  std::vector<std::pair<engine::TextVisual*, std::string>> texts_;
  void Finish(const std::optional<ConsentChoice>& choice);
  void ShowSwitches();

  std::unique_ptr<SimulatedConsent> service_;
  std::function<void(const std::optional<ConsentChoice>&)> done_;
  bool again_ = false;
  // The form covers the game to the end of the frame in which it went, so
  // the back key that closed it is not the game's as well.
  bool coverEnds_ = false;
  uint64_t closedFrame_ = 0;
  engine::SceneObject* form_ = nullptr;
  engine::SceneObject* close_ = nullptr;
  engine::SceneObject* choices_ = nullptr;  // the first page's buttons and text
  engine::SceneObject* manage_ = nullptr;   // the switches and the confirm
  engine::ImageVisual* adsSwitch_ = nullptr;
  engine::ImageVisual* analyticsSwitch_ = nullptr;
  bool ads_ = false, analytics_ = false;
};

}  // namespace sdk
