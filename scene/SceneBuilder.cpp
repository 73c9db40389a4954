#include "scene/SceneBuilder.h"

#include <memory>
#include <optional>
#include <random>
#include <string>

#include "ads/AdsConsent.h"
#include "ads/AdsInitializer.h"
#include "ads/Base.h"
#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "app/audio/SoundSynth.h"
#include "app/screens/Announcer.h"
#include "app/screens/AuthManager.h"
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
#include "app/screens/StatsPanelLayout.h"
#include "app/screens/TopPanelLayout.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/StartupHooks.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/store/GameUser.h"
#include "app/ui/Canvas.h"
#include "app/ui/FocusNavigator.h"
#include "app/ui/Layout.h"
#include "app/ui/PopupQueue.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "economy/LoadingScreen.h"
#include "economy/RewardFlight.h"
#include "economy/RewardInventory.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/LocalePackage.h"
#include "language/LocalizedText.h"
#include "online/HttpLeaderboardClient.h"
#include "online/UnconfiguredLeaderboardClient.h"
#include "sdk/AdViews.h"
#include "sdk/Analytics.h"
#include "sdk/AppStore.h"
#include "sdk/ConsentForm.h"
#include "sdk/PlayerConsent.h"
#include "sdk/RemoteSettings.h"
#include "sdk/ServiceScreens.h"
#include "sdk/ServiceSettings.h"
#include "sdk/WebRequests.h"
#include "services/AnalyticsManager.h"
#include "services/Haptics.h"
#include "services/InAppUpdateManager.h"
#include "services/OrientationLock.h"
#include "services/ReviewManagerCaller.h"

namespace scene {

using engine::SceneObject;
using engine::Vec3;

SceneObject* CanvasObject(engine::Scene& s) { return s.Root()->Find("Canvas", false); }

void BuildScene(engine::Scene& s) {
  RegisterSynthesisedClips();

  s.ClearColor() = {0.03f, 0.04f, 0.08f, 1};
  if (platform::Platform* machine = s.GetPlatform())
    sdk::RemoteSettings::SetCurrent(sdk::JsonRemoteSettings::LoadForRun(*machine, AppSettings::Get().remoteSettingsUrl));
  SetUpServices(s.GetPlatform());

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
  // The dialogs that open by themselves show one at a time.
  canvas->AddComponent<ui::PopupQueue>();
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
  screens::BuildStatsPanel(canvas, root);
  screens::BuildDailyOffer(canvas, root);
  screens::BuildShop(canvas, root);
  screens::BuildNewUIBlock(canvas, root);
  screens::BuildHomePage(menu, root);
  screens::BuildLevelUpPanel(canvas, root);
  screens::BuildRewardPopup(canvas, root);
  SceneObject* loading = screens::BuildLoadingScreen(canvas, root, menu);
  // Rewards flying to their counters, over every screen of the game.
  ui::StretchedChild(canvas, "RewardFlights")->AddComponent<RewardFlight>();
  // The services' own screens, over every screen of the game: the ads
  // (the banner and the full-screen ad), then the consent form.
  if (adViews) adViews->Attach(canvas);
  consent->Attach(canvas);
  // The keyboard's and game controllers' focus, its ring over everything.
  SceneObject* focus = ui::StretchedChild(canvas, "Focus");
  focus->AddComponent<ui::FocusNavigator>();
  // What a screen reader's live region says as the game goes on.
  focus->AddComponent<Announcer>();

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

  // The device and store services, after the start-up (the scene root's
  // creation opened the store) and the screens they read.
  engine::SceneObject* analytics = s.CreateObject("AnalyticsManager");
  analytics->SetActive(false);
  // The analytics takes the player's id from the profile's identity
  // component, once it has restored it.
  analytics->AddComponent<AnalyticsManager>()->authManager = []() -> std::optional<std::string> {
    engine::Scene* scene = engine::Scene::Current();
    AuthManager* auth = scene ? scene->FindComponent<AuthManager>() : nullptr;
    if (!auth) return std::nullopt;
    auth->AuthSet();
    if (!auth->guestIDText) return std::nullopt;
    return auth->guestIDText->text;
  };
  analytics->SetActive(true);
  s.CreateObject("InAppUpdateManager")->AddComponent<InAppUpdateManager>();
  s.CreateObject("ReviewManagerCaller")->AddComponent<ReviewManagerCaller>();
  s.CreateObject("OrientationLock")->AddComponent<OrientationLock>();
}

void SetUpServices(platform::Platform* machine) {
  const AppSettings& settings = AppSettings::Get();
  Haptics::UsePlatformVibrator();

  // The services' web requests go through the running scene, answered on
  // its frame loop.
  sdk::SetWebSender([](const sdk::WebRequest& request, sdk::WebAnswered done) {
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
      platform::HttpResponse none;
      none.error = "no scene runs";
      done(none);
      return;
    }
    platform::HttpCall call;
    call.method = request.method;
    call.url = request.url;
    call.body = request.body;
    call.headers = request.headers;
    scene->Http().Send(nullptr, call, std::move(done));
  });

  sdk::JsonLinesAnalytics::Config analytics;
  if (machine) analytics.filePath = machine->DataDir() + "/" + sdk::JsonLinesAnalytics::kFileName;
  analytics.postUrl = settings.analyticsUrl;
  if (auto status = sdk::DependencyStatusByName(settings.analyticsDependencies)) {
    analytics.dependencies = *status;
  } else {
    engine::Log::Warning("The setting analytics.dependencies names no dependency status; the check fails");
    analytics.dependencies = sdk::DependencyStatus::Failed;
  }
  sdk::AnalyticsService::SetCurrent(std::make_unique<sdk::JsonLinesAnalytics>(machine, analytics));
  // The player's answer on the consent form decides; an automated run may
  // set the answer instead (analytics.consent).
  sdk::SetAnalyticsConsentQuery([] {
    const std::string& answer = AppSettings::Get().analyticsConsent;
    if (answer == "granted") return sdk::AnalyticsConsent::Granted;
    if (answer == "denied") return sdk::AnalyticsConsent::Denied;
    if (!sdk::PlayerConsent::Answered()) return sdk::AnalyticsConsent::Unanswered;
    return sdk::PlayerConsent::AllowsAnalytics() ? sdk::AnalyticsConsent::Granted : sdk::AnalyticsConsent::Denied;
  });
  auto reporter = std::make_unique<sdk::LocalCrashReporter>(machine, AppSettings::AppVersion());
  reporter->CheckEarlierReport();
  sdk::CrashReporter::SetCurrent(std::move(reporter));

  sdk::StandInAppStore::Config store;
  store.appVersion = AppSettings::AppVersion();
  store.latestVersion = settings.storeLatestVersion;
  store.updateInProgress = settings.storeUpdateInProgress == "1";
  auto error = [](const char* name, const std::string& value) {
    if (value.empty()) return sdk::StoreError::None;
    if (auto e = sdk::StoreErrorByName(value)) return *e;
    engine::Log::Warning(std::string("The setting ") + name + " names no store error; that step fails with " +
                         sdk::StoreErrorName(sdk::StoreError::Internal));
    return sdk::StoreError::Internal;
  };
  store.checkError = error("store.updateCheckError", settings.storeUpdateCheckError);
  store.immediateError = error("store.immediateUpdateError", settings.storeImmediateUpdateError);
  store.flexibleError = error("store.flexibleUpdateError", settings.storeFlexibleUpdateError);
  store.reviewRequestError = error("store.reviewRequestError", settings.storeReviewRequestError);
  store.reviewLaunchError = error("store.reviewLaunchError", settings.storeReviewLaunchError);
  sdk::AppStore::SetCurrent(std::make_unique<sdk::StandInAppStore>(store));
}

}  // namespace scene
