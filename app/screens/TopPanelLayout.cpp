#include "app/screens/TopPanelLayout.h"

#include "app/screens/TopPanel.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "engine/Resources.h"

namespace screens {

using engine::SceneObject;

namespace {
// The theme button sits at the right edge; on the home menu near the top,
// in a game beside the score (the game screen moves it).
constexpr float kThemeButtonX = -135.f;
constexpr float kThemeButtonHomeY = 830.f;  // above the canvas centre
constexpr float kThemeButtonSize = 150.f;
}  // namespace

SceneObject* BuildTopBar(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"btn_round", "icon_theme"}) res.LoadSprite(sprite);

  // Built hidden; the scene shows it once every screen exists.
  SceneObject* panelObj = ui::StretchedChild(canvas, "TopPanel");
  panelObj->SetActive(false);
  panelObj->AddComponent<engine::AnimParams>();
  auto* panel = panelObj->AddComponent<TopPanel>();

  SceneObject* holder = ui::Child(panelObj, "ThemeHolder", {1.f, 0.5f}, {kThemeButtonX, kThemeButtonHomeY},
                                  {kThemeButtonSize, kThemeButtonSize});
  SceneObject* button = ui::RoundButton(holder, "ThemeButton", {0.5f, 0.5f}, {0, 0}, kThemeButtonSize, nullptr,
                                        [panel] { panel->OnTheme(); });
  panel->themeParentAnim = holder;
  panel->themeIcon = ui::Glyph(button, "ThemeIcon", "icon_theme");
  panel->homeY = kThemeButtonHomeY;
  root->topPanel = panel;
  return panelObj;
}

}  // namespace screens
