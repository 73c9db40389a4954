// The background behind every screen: the theme's picture, framed for a
// phone or for a tablet by the screen's size, and the theme colour of the
// images and labels that follow it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/ui/BasePanel.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "platform/Platform.h"

namespace engine {
class ImageVisual;
class TextVisual;
}  // namespace engine

class BkgPanel : public BasePanel {
 public:
  // The background pictures: [0] framed for a phone, [1] for a tablet.
  engine::ImageVisual* bkgImgs[2] = {nullptr, nullptr};
  // The theme colours; the first is the one applied.
  std::vector<engine::Color> lightDark;
  // Images and labels that take the theme colour.
  std::vector<engine::ImageVisual*> lightImgs;
  std::vector<engine::TextVisual*> lightLabs;
  // Each theme's pictures (phone, tablet); the number of themes follows.
  std::vector<std::pair<std::string, std::string>> themeSprites;
  int themeCount = 0;
  engine::SceneObject* notiGo = nullptr;  // a notice, hidden every 10 seconds; may be absent

  static constexpr float kTabletDiagonalInches = 6.5f;
  static constexpr float kNoticeSeconds = 10.f;

  // The theme shown now; -1 before the first SelectTheme.
  int ShownTheme() const { return shownTheme_; }

  // Shows theme `index` (0 .. themeCount - 1) and applies the theme colour.
  // An index out of range changes nothing.
  void SelectTheme(int index);

  // Whether the screen gets the tablet picture: a diagonal of 6.5 inches or
  // more (160 dots per inch when the screen does not say).
  static bool ShowsTabletPicture(const platform::ScreenMetrics& screen);

  void OnStarted() override;

 private:
  engine::Routine HideNoticeLoop();
  int shownTheme_ = -1;
};
