// The ads wrapper on our network and consent service, as the scene has
// them, with a consent form the test answers and frames of exactly 1/60 s
// during which the full-screen ad on the screen counts its time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdsConsent.h"
#include "ads/AdsInitializer.h"
#include "ads/Base.h"
#include "app/store/AppSettings.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "sdk/ConsentService.h"
#include "sdk/PlayerConsent.h"
#include "sdk/SimulatedAds.h"
#include "tests/engine/EngineTestUtil.h"

namespace adstest {

class HeldForm : public sdk::ConsentFormView {
 public:
  int presented = 0;
  std::function<void(const std::optional<sdk::ConsentChoice>&)> answer;
  void Present(const sdk::ConsentFormRequest&,
               std::function<void(const std::optional<sdk::ConsentChoice>&)> a) override {
    ++presented;
    answer = std::move(a);
  }
};

class WrapperFixture : public ::testing::Test {
 protected:
  WrapperFixture() { engine::Prefs().Reset(); }
  ~WrapperFixture() override {
    // The services' threads stop before the scene they hand over to goes.
    network.reset();
    consent.reset();
    scene.reset();
    sdk::AdsSdk::SetCurrent(nullptr);
    sdk::ConsentService::SetCurrent(nullptr);
    sdk::PlayerConsent::Set({});
    AdsInitializer::holdInterstitials = nullptr;
    Base::rewardedVideos = nullptr;
    engine::Prefs().Reset();
  }

  // The services (an answer already given when `answered`), then the
  // consent request and the wrapper, as the scene builds them.
  void Start(sdk::AdNetworkSettings settings = {}, bool answered = true) {
    consent = std::make_unique<sdk::SimulatedConsent>(nullptr, scene->Handover(), sdk::ConsentSettings{});
    consent->SetFormView(&form);
    sdk::ConsentService::SetCurrent(consent.get());
    if (answered) sdk::PlayerConsent::Set(sdk::ConsentChoice::AcceptAll());
    network = sdk::SimulatedAds::Create(scene->Handover(), true, settings, 11);
    network->SetFullScreenView(true);
    sdk::AdsSdk::SetCurrent(network.get());
    scene->CreateObject("AdsConsent")->AddComponent<AdsConsent>();
    ads = scene->CreateObject("AdsInitializer")->AddComponent<AdsInitializer>();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      scene->Tick(kFrame, {});
      if (network) network->Tick(kFrame);
    }
  }
  void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
  // Closes the full-screen ad once its close is there.
  void CloseAd() {
    ASSERT_TRUE(network->FullScreen());
    while (!network->CanClose()) Frames(1);
    network->Close();
  }
  int Lines(const std::string& text) const {
    int n = 0;
    for (const auto& [level, line] : log.lines) n += line == text;
    return n;
  }

  static constexpr double kFrame = 1.0 / 60;
  enginetest::LogCapture log;
  std::unique_ptr<engine::Scene> scene = std::make_unique<engine::Scene>(nullptr);
  std::unique_ptr<sdk::SimulatedConsent> consent;
  std::shared_ptr<sdk::SimulatedAds> network;
  HeldForm form;
  AdsInitializer* ads = nullptr;
};

}  // namespace adstest
