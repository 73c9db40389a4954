#include "app/screens/BkgPanelLayout.h"

#include <string>

#include "app/screens/BkgPanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Canvas.h"
#include "app/ui/Layout.h"
#include "engine/Resources.h"

namespace screens {

using engine::SceneObject;

namespace {
constexpr int kThemes = 4;  // indigo night, ocean, sunset, Christmas night
}

SceneObject* BuildBackground(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  // Built hidden; the scene shows it once every screen exists.
  SceneObject* panelObj = ui::StretchedChild(canvas, "BkgPanel");
  panelObj->SetActive(false);
  auto* panel = panelObj->AddComponent<BkgPanel>();
  for (int i = 0; i < kThemes; ++i) {
    const std::string phone = "bg_theme" + std::to_string(i), tablet = phone + "_tablet";
    res.LoadSprite(phone);
    res.LoadSprite(tablet);
    panel->themeSprites.emplace_back(phone, tablet);
  }
  panel->themeCount = static_cast<int>(panel->themeSprites.size());

  // Each picture keeps its frame (9 : 16 for a phone, 3 : 4 for a tablet)
  // and covers the whole window, the bars beyond the canvas included: on a
  // window of the canvas's shape the phone one is the canvas, the tablet
  // one the canvas's height.
  SceneObject* phone = ui::StretchedChild(panelObj, "BkgPhone");
  phone->CoverWindow(ui::kCanvasWidth / ui::kCanvasHeight);
  panel->bkgImgs[0] = ui::Image(phone, "bg_theme0");
  SceneObject* tablet =
      ui::Child(panelObj, "BkgTablet", {0.5f, 0.5f}, {0, 0}, {ui::kCanvasHeight * 0.75f, ui::kCanvasHeight});
  tablet->CoverWindow(0.75f);
  panel->bkgImgs[1] = ui::Image(tablet, "bg_theme0_tablet");
  // The images and labels of the screens that take the theme colour join
  // from their own layouts.
  panel->lightDark = {engine::Color{0.92f, 0.95f, 1.f, 1.f}};
  root->bkgPanel = panel;
  return panelObj;
}

}  // namespace screens
