/*
 * Clamps a value and shows it as the fill's right anchor.
 */
#include "app/ui/Slider.h"

#include <algorithm>

namespace ui {

void Slider::value(float v) {
  value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (!fill) return;
  const float span = maxValue - minValue;
  // From 0 to 200, a value of 50 gives 0.25; an empty range gives 0.
  const float share = span != 0 ? (value_ - minValue) / span : 0.f;
  fill->SetAnchors({0, 0}, {share, 1});
  fill->Layout().sizeDelta = {0, 0};
  fill->SetAnchoredPosition({0, 0});
}

}  // namespace ui
