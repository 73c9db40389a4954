#include "scene/SceneBuilder.h"

#include <memory>
#include <random>

#include "ads/AdsConsent.h"
#include "ads/AdsInitializer.h"
#include "ads/Base.h"
#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "app/audio/SoundSynth.h"
#include "app/screens/BkgPanelLayout.h"
#include "app/screens/BonusLayouts.h"
#include "app/screens/DailyOfferLayout.h"
#include "app/screens/GameScreenLayout.h"
#include "app/screens/HomePageLayout.h"
#include "app/screens/LeaderboardPanelLayout.h"
#include "app/screens/LoadingScreenLayout.h"
#include "app/screens/MenuPanelLayout.h"
#include "app/screens/PassPanelLayout.h"
#include "app/screens/PausePanelLayout.h"
#include "app/screens/ProfilePanelLayout.h"
#include "app/screens/RatePanelLayout.h"
#include "app/screens/RevivePanelLayout.h"
#include "app/screens/SettingPanelLayout.h"
#include "app/screens/ShopLayout.h"
#include "app/screens/TopPanelLayout.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/StartupHooks.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/store/GameUser.h"
#include "app/ui/Canvas.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "economy/LoadingScreen.h"
#include "economy/RewardInventory.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "language/LocalizedText.h"
#include "language/LocalePackage.h"
#include "online/HttpLeaderboardClient.h"
#include "online/UnconfiguredLeaderboardClient.h"
#include "sdk/AdViews.h"
#include "sdk/ConsentForm.h"
#include "sdk/RemoteSettings.h"
#include "sdk/ServiceScreens.h"
#include "sdk/ServiceSettings.h"

namespace scene {

using engine::SceneObject;
using engine::Vec3;

SceneObject* CanvasObject(engine::Scene& s) { return s.Root()->Find("Canvas", false); }

void BuildScene(engine::Scene& s) {
  RegisterSynthesisedClips();

  s.ClearColor() = {0.03f, 0.04f, 0.08f, 1};
  if (platform::Platform* machine = s.GetPlatform())
    sdk::RemoteSettings::SetCurrent(sdk::JsonRemoteSettings::LoadForRun(*machine, AppSettings::Get().remoteSettingsUrl));

  // The outside services, first the consent service: it reads the player's
  // stored answer, which everything after it may ask (sdk::PlayerConsent).
  // Then the ads network, unless ads are off.
  platform::Platform* machine = s.GetPlatform();
  const bool threads = !machine || machine->RunsThreads();
  // The services' screens speak the game's language.
  sdk::SetTranslator(
      [](const std::string& english, const std::vector<std::string>& args) { return language::Tr(english, args); });
  auto* consent = s.CreateObject("ConsentService")->AddComponent<sdk::ConsentForm>();
  consent->Use(std::make_unique<sdk::SimulatedConsent>(machine, s.Handover(), sdk::ConsentSetting()));
  sdk::AdViews* adViews = nullptr;
  if (sdk::AdsEnabledSetting()) {
    // Seeded runs get the same fills and adverts every time.
    const uint64_t seed = engine::Entropy::IsFixed() ? 0x5eedad5ull : std::random_device{}();
    adViews = s.CreateObject("AdsNetwork")->AddComponent<sdk::AdViews>();
    adViews->network = sdk::SimulatedAds::Create(s.Handover(), threads, sdk::AdNetworkSetting(), seed);
    sdk::AdsSdk::SetCurrent(adViews->network.get());
  } else {
    engine::Log::Info("Ads are off in this build (ads.enabled)");
  }

  // The services that live for the whole run, outside the canvas: the two
  // native channels (before the scene root, which finds them when it is
  // created), the ads wrapper with the consent request, the power-up videos
  // and the leaderboard client.
  s.CreateObject("KelmarNativeInstance")->AddComponent<KelmarNativeInstance>();
  s.CreateObject("KelmarAdsInstance")->AddComponent<KelmarAdsInstance>();
  s.CreateObject("AdsConsent")->AddComponent<AdsConsent>();
  s.CreateObject("AppTracking")->AddComponent<AppTracking>();
  s.CreateObject("AdsInitializer")->AddComponent<AdsInitializer>();
  // No interstitial while the tutorial runs: from a new install until its
  // last board, and again when it starts over.
  AdsInitializer::holdInterstitials = [] {
    return GameUser::Instance().guideStep < rules::kGuideSteps || (Game::main && Game::main->isGuide);
  };
  s.CreateObject("AdsBase")->AddComponent<Base>();
  const AppSettings& settings = AppSettings::Get();
  if (settings.leaderboardUrl.empty())
    s.CreateObject("LeaderboardClient")->AddComponent<UnconfiguredLeaderboardClient>();
  else
    s.CreateObject("LeaderboardClient")
        ->AddComponent<HttpLeaderboardClient>(settings.leaderboardUrl, settings.leaderboardKey);
  // Loads the language tables over the first frames.
  s.CreateObject("LocalePackage")->AddComponent<language::LocalePackageLoader>();

  SceneObject* canvas = s.CreateObject("Canvas");
  canvas->SetSize({ui::kCanvasWidth, ui::kCanvasHeight});
  canvas->SetLocalScale(Vec3::One(ui::kCanvasToWorld));

  // The back-key listener, then the scene root: the root's creation runs the
  // start-up of the app and finds the listener.
  canvas->AddComponent<KeyBoardListener>();
  auto* root = canvas->AddComponent<UIManager>();
  // The power-up stocks before anything that grants or spends them.
  canvas->AddComponent<RewardInventory>();

  // The screens, back to front. Each is built hidden.
  SceneObject* background = screens::BuildBackground(canvas, root);
  SceneObject* menu = screens::BuildHomeMenu(canvas, root);
  screens::BuildGameScreen(canvas, root);
  SceneObject* topBar = screens::BuildTopBar(canvas, root);
  screens::BuildPauseScreen(canvas, root);
  screens::BuildRevivePanel(canvas, root);
  screens::BuildPassPanel(canvas, root);
  screens::BuildSettingPanel(canvas, root);
  screens::BuildRatePanel(canvas, root);
  screens::BuildLeaderboardPanel(canvas, root);
  screens::BuildProfilePanel(canvas, root);
  screens::BuildDailyOffer(canvas, root);
  screens::BuildShop(canvas, root);
  screens::BuildNewUIBlock(canvas, root);
  screens::BuildHomePage(menu, root);
  screens::BuildLevelUpPanel(canvas, root);
  screens::BuildRewardPopup(canvas, root);
  SceneObject* loading = screens::BuildLoadingScreen(canvas, root, menu);
  // The services' own screens, over every screen of the game: the ads
  // (the banner and the full-screen ad), then the consent form.
  if (adViews) adViews->Attach(canvas);
  consent->Attach(canvas);

  // The app opens on the loading screen, over the background and the top
  // bar; it hands over to the home menu. Automation may open on the menu
  // at once, with the loading screen's first-launch bonus handed out.
  for (SceneObject* shown : {background, topBar}) shown->SetActive(true);
  if (StartupHooks::openOnHomeMenu) {
    LoadingScreen::GiveFirstTimeReward();
    menu->SetActive(true);
  } else {
    loading->SetActive(true);
  }
}

}  // namespace scene
