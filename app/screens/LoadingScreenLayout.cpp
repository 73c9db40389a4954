#include "app/screens/LoadingScreenLayout.h"

#include <algorithm>

#include "app/shell/UIManager.h"
#include "app/ui/Canvas.h"
#include "app/ui/Layout.h"
#include "app/ui/LogoSlowScaleUI.h"
#include "app/ui/Slider.h"
#include "app/ui/SwapActiveAfterDelay.h"
#include "economy/LoadingScreen.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

namespace screens {

using engine::Color;
using engine::SceneObject;
using ui::Child;
using ui::Image;
using ui::Text;

namespace {

constexpr float kLogoY = 300;
constexpr float kBarY = -560;

// The loading bar fills over the loading screen's time.
class LoadingBar : public engine::Component {
 public:
  ui::Slider* bar = nullptr;
  void OnFrame() override {
    if (bar) bar->value(static_cast<float>(GetScene().Clock().time) / LoadingScreen::kSwapDelay);
  }
};

}  // namespace

SceneObject* BuildLoadingScreen(SceneObject* canvas, UIManager* root, SceneObject* next) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"bg_theme0", "bg_theme0_tablet", "logo", "glow", "progress_track", "progress_fill"})
    res.LoadSprite(sprite);

  SceneObject* panelObj = ui::StretchedChild(canvas, "LoadingScreen");
  panelObj->SetActive(false);
  auto* loading = panelObj->AddComponent<LoadingScreen>();

  // The background's pictures, each covering the whole window in its frame
  // (BkgPanelLayout.cpp).
  SceneObject* phone = ui::StretchedChild(panelObj, "LoadingBkgPhone");
  phone->CoverWindow(ui::kCanvasWidth / ui::kCanvasHeight);
  Image(phone, "bg_theme0");
  SceneObject* tablet =
      Child(panelObj, "LoadingBkgTablet", {0.5f, 0.5f}, {0, 0}, {ui::kCanvasHeight * 0.75f, ui::kCanvasHeight});
  tablet->CoverWindow(0.75f);
  Image(tablet, "bg_theme0_tablet");
  loading->bkgImgs = {phone, tablet};

  // A tap anywhere runs the hand-over again (it keeps the first one), and
  // keeps taps from reaching the screens behind.
  SceneObject* tap = ui::WindowChild(panelObj, "LoadingTapButton");
  tap->AddComponent<engine::PushButton>()->AddOnClick([loading] { loading->ActiveObject(); });

  SceneObject* glow = Child(panelObj, "LoadingGlow", {0.5f, 0.5f}, {0, kLogoY}, {1100, 1100});
  loading->glowImage = Image(glow, "glow", {1, 1, 1, 0});
  SceneObject* logo = Child(panelObj, "LoadingLogo", {0.5f, 0.5f}, {0, kLogoY}, {900, 420});
  Image(logo, "logo");
  logo->AddComponent<LogoSlowScaleUI>();

  Text(Child(panelObj, "LoadingTagline", {0.5f, 0.5f}, {0, kLogoY - 300}, {900, 70}), "Merge the numbers!", 54,
       {0.82f, 0.86f, 1.f, 1}, false);

  SceneObject* track = Child(panelObj, "LoadingProgress", {0.5f, 0.5f}, {0, kBarY}, {620, 44});
  // The bar fills over 4.5 s: ambient motion, drawn a few times a second.
  track->SetAmbientMotion(true);
  Image(track, "progress_track");
  SceneObject* fill = track->CreateChild("Fill");
  fill->AddComponent<engine::ClipRegion>();
  Image(Child(fill, "Bar", {0.f, 0.5f}, {310, 0}, {620, 44}), "progress_fill");
  auto* slider = track->AddComponent<ui::Slider>();
  slider->fill = fill;
  slider->value(0);
  panelObj->AddComponent<LoadingBar>()->bar = slider;

  // "Loading" gives way to "ready" as the bar nears its end.
  SceneObject* loadingCaption = Child(panelObj, "LoadingCaption", {0.5f, 0.5f}, {0, kBarY + 80}, {700, 64});
  Text(loadingCaption, "LOADING...", 48, Color::White());
  SceneObject* readyCaption = Child(panelObj, "ReadyCaption", {0.5f, 0.5f}, {0, kBarY + 80}, {700, 64});
  Text(readyCaption, "GET READY!", 48, {1.f, 0.84f, 0.3f, 1});
  readyCaption->SetActive(false);
  auto* swap = loadingCaption->AddComponent<SwapActiveAfterDelay>();
  swap->targetToEnable = readyCaption;
  swap->delayInSeconds = 3.2f;

  loading->ObjectToDeactive = panelObj;
  loading->ObjectToActive = next;
  (void)root;
  return panelObj;
}

}  // namespace screens
