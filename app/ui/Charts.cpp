/*
 * Turns lists of counts into shapes and paints them as filled quads in window pixels. LinePoints,
 * BarSlots and StripCells do the arithmetic in a unit rectangle, scaled by the largest value and
 * flipped when mirrored. The Draw methods map those shapes to the screen through Frame, which
 * holds the object's corners. Shapes are computed anew from the current values at each Draw, and
 * progress is applied only there, so the three functions give the fully grown chart.
 */
#include "app/ui/Charts.h"

#include <algorithm>
#include <cmath>

namespace ui {

using engine::Color;
using engine::Vec2;

namespace {

// The line's values stand between these heights, so the best point and its
// marker stay inside the rectangle.
constexpr float kLow = 0.06f, kHigh = 0.88f;
// The first of several points stands at u = 0.03 and the last at 0.97.
constexpr float kSidePad = 0.03f;

float Mirror(float u, bool mirrored) {
  return mirrored ? 1.f - u : u;
}

// The chart's rectangle on the screen.
class Frame {
 public:
  Frame(engine::DrawContext& ctx, const engine::SceneObject* obj) : ctx_(ctx) {
    ctx.Corners(obj, c_);
    pixels_ = ctx.PixelsPerUnit(obj);
  }
  // c_[3] is the origin, c_[2] lies one width along u and c_[0] one height along v, so a turned
  // rectangle works too.
  Vec2 At(float u, float v) const { return c_[3] + (c_[2] - c_[3]) * u + (c_[0] - c_[3]) * v; }
  // Layout units in pixels, never below one pixel.
  float Pixels(float units) const { return std::max(1.f, units * pixels_); }
  void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, const Color& color) {
    // Every shape ends up in Quad, so this one check drops whatever is fully faded.
    if (color.a * ctx_.alpha <= 0) return;
    platform::RectDraw r;
    const Vec2 p[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) r.corners[i] = {p[i].x, p[i].y};
    r.color = {color.r, color.g, color.b, color.a * ctx_.alpha};
    ctx_.Draw(r);
  }
  // The box from (u0, v0) to (u1, v1).
  void Box(float u0, float v0, float u1, float v1, const Color& color) {
    Quad(At(u0, v1), At(u1, v1), At(u1, v0), At(u0, v0), color);
  }
  // A band `width` pixels wide from a to b (pixels).
  void Segment(Vec2 a, Vec2 b, float width, const Color& color) {
    const Vec2 d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Two equal ends have no direction, and the division below would be 0 / 0.
    if (length <= 0) return;
    // The normal, half the width long: from (0, 0) to (10, 0) at width 4 it is (0, 2), so the band
    // covers y from -2 to 2.
    const Vec2 n{-d.y / length * width * 0.5f, d.x / length * width * 0.5f};
    Quad(a + n, b + n, b - n, a - n, color);
  }
  // A square of `size` pixels turned 45 degrees about p.
  void Diamond(Vec2 p, float size, const Color& color) {
    const float h = size * 0.5f;
    Quad({p.x, p.y - h}, {p.x + h, p.y}, {p.x, p.y + h}, {p.x - h, p.y}, color);
  }
  // A frame of `width` pixels just inside the box.
  void Outline(float u0, float v0, float u1, float v1, float width, const Color& color) {
    const Vec2 a = At(u0, v1), b = At(u1, v1), c = At(u1, v0), d = At(u0, v0);
    Segment(a, b, width, color);
    Segment(b, c, width, color);
    Segment(c, d, width, color);
    Segment(d, a, width, color);
  }

 private:
  // Only a reference: a Frame must not outlive the Draw call whose context it was given.
  engine::DrawContext& ctx_;
  Vec2 c_[4];
  float pixels_ = 1;
};

int64_t Largest(const std::vector<int64_t>& values) {
  // Starting at 0 makes an empty or all-negative list answer 0, which Share turns into a share of
  // 0 instead of dividing by it.
  int64_t m = 0;
  for (int64_t v : values) m = std::max(m, v);
  return m;
}

float Share(int64_t value, int64_t largest) {
  // Negative values count as 0, so with the largest of the same list the share stays within 0 to
  // 1.
  return largest > 0
             ? static_cast<float>(static_cast<double>(std::max<int64_t>(value, 0)) / static_cast<double>(largest))
             : 0.f;
}

}  // namespace

std::vector<ChartPoint> LinePoints(const std::vector<int64_t>& values, bool mirrored) {
  std::vector<ChartPoint> points;
  const int64_t largest = Largest(values);
  const size_t n = values.size();
  for (size_t i = 0; i < n; ++i) {
    // A single value is handled apart because n - 1 would be 0. Three values stand at u = 0.03,
    // 0.5 and 0.97; the values 5 and 10 stand at heights 0.47 and 0.88.
    const float u = n == 1 ? 0.5f : kSidePad + (1 - 2 * kSidePad) * static_cast<float>(i) / static_cast<float>(n - 1);
    points.push_back({Mirror(u, mirrored), kLow + (kHigh - kLow) * Share(values[i], largest)});
  }
  return points;
}

std::vector<BarSlot> BarSlots(const std::vector<int64_t>& values, bool mirrored) {
  std::vector<BarSlot> slots;
  const int64_t largest = Largest(values);
  const float slot = values.empty() ? 0 : 1.f / static_cast<float>(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const float center = (static_cast<float>(i) + 0.5f) * slot;
    // A bar of one game still shows.
    const float height = values[i] > 0 ? std::max(0.04f, Share(values[i], largest)) : 0.f;
    // The cap of 0.06 holds for five bars or fewer: four bars have slots of 0.25, and 0.32 of that
    // would be 0.08. Ten bars get a half width of 0.032.
    slots.push_back({Mirror(center, mirrored), std::min(0.32f * slot, 0.06f), height});
  }
  return slots;
}

std::vector<StripCell> StripCells(const std::vector<int64_t>& counts, bool mirrored) {
  std::vector<StripCell> cells;
  const int64_t largest = Largest(counts);
  const float slot = counts.empty() ? 0 : 1.f / static_cast<float>(counts.size());
  const float gap = slot * 0.14f;
  for (size_t i = 0; i < counts.size(); ++i) {
    // Half the gap goes on each side: ten cells have slots of 0.1 and gaps of 0.014, so the first
    // runs from 0.007 to 0.093.
    float left = static_cast<float>(i) * slot + gap * 0.5f, right = left + slot - gap;
    if (mirrored) {
      // The edges trade places as they flip, which keeps left below right: 0.007 to 0.093 becomes
      // 0.907 to 0.993.
      const float l = 1.f - right;
      right = 1.f - left;
      left = l;
    }
    // Rounded up in quarters of the largest: when that is 8, a count of 1 gives shade 1, 4 gives
    // 2, 5 gives 3 and 8 gives 4.
    const int shade =
        counts[i] > 0 ? std::clamp(static_cast<int>(std::ceil(4.f * Share(counts[i], largest))), 1, 4) : 0;
    cells.push_back({left, right, shade});
  }
  return cells;
}

void LineChart::Draw(engine::DrawContext& ctx) {
  Frame f(ctx, Object());
  // Drawn before the check for an empty list, so a chart without values still shows its grid.
  for (float v : {kLow, (kLow + kHigh) * 0.5f, kHigh}) f.Segment(f.At(0, v), f.At(1, v), f.Pixels(2), gridColor);
  const std::vector<ChartPoint> points = LinePoints(values, mirrored);
  if (points.empty()) return;
  // Counted in segments: five points at progress 0.6 give 2.4, two whole segments and 0.4 of the
  // third.
  const float shown = std::clamp(progress, 0.f, 1.f) * static_cast<float>(points.size() - 1);
  const float width = f.Pixels(lineWidth);
  // The area under the line, then the line, segment by segment up to
  // where it has grown.
  for (size_t i = 0; i + 1 < points.size() && static_cast<float>(i) < shown; ++i) {
    const ChartPoint a = points[i];
    ChartPoint b = points[i + 1];
    const float t = std::min(1.f, shown - static_cast<float>(i));
    b = {a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
    f.Quad(f.At(a.u, a.v), f.At(b.u, b.v), f.At(b.u, 0), f.At(a.u, 0), fillColor);
    f.Segment(f.At(a.u, a.v), f.At(b.u, b.v), width, lineColor);
    f.Diamond(f.At(a.u, a.v), width * 1.2f, lineColor);
  }
  // The loop marks only where segments start. This adds the last point once the line is complete,
  // and the only point of a single value.
  const size_t last = std::min(points.size() - 1, static_cast<size_t>(shown));
  f.Diamond(f.At(points[last].u, points[last].v), width * 1.2f, lineColor);
  // The small tolerance keeps rounding from hiding a best point at the very end of the line.
  if (best >= 0 && static_cast<size_t>(best) < points.size() && static_cast<float>(best) <= shown + 0.001f) {
    const ChartPoint p = points[static_cast<size_t>(best)];
    // The larger dark diamond goes first and remains visible as a rim around the bright one.
    f.Diamond(f.At(p.u, p.v), width * 4.f, {0.05f, 0.07f, 0.2f, 1});
    f.Diamond(f.At(p.u, p.v), width * 3.f, bestColor);
  }
}

void BarChart::Draw(engine::DrawContext& ctx) {
  Frame f(ctx, Object());
  f.Segment(f.At(0, 0), f.At(1, 0), f.Pixels(3), {1, 1, 1, 0.18f});
  const std::vector<BarSlot> slots = BarSlots(values, mirrored);
  const float grown = std::clamp(progress, 0.f, 1.f);
  for (size_t i = 0; i < slots.size(); ++i) {
    const BarSlot& s = slots[i];
    if (s.height <= 0) continue;
    const Color c = colors.empty() ? Color::White() : colors[std::min(i, colors.size() - 1)];
    const float top = s.height * grown;
    // A darker foot and a lighter cap give the bar the tiles' look.
    f.Box(s.center - s.halfWidth, 0, s.center + s.halfWidth, top, c);
    // Foot and cap are held within the bar while it is low: at top = 0.02 the foot ends at 0.02
    // and the cap starts at 0.
    f.Box(s.center - s.halfWidth, 0, s.center + s.halfWidth, std::min(top, 0.05f), {0, 0, 0, 0.2f});
    f.Box(s.center - s.halfWidth * 0.7f, std::max(0.f, top - 0.03f), s.center + s.halfWidth * 0.7f, top,
          {1, 1, 1, 0.35f});
  }
}

void DayStrip::Draw(engine::DrawContext& ctx) {
  Frame f(ctx, Object());
  const std::vector<StripCell> cells = StripCells(counts, mirrored);
  const float grown = std::clamp(progress, 0.f, 1.f);
  for (size_t i = 0; i < cells.size(); ++i) {
    const StripCell& c = cells[i];
    f.Box(c.left, 0, c.right, 1, emptyColor);
    if (c.shade > 0) {
      Color fill = fullColor;
      // Shade 1 gets 0.4375 of the full colour's alpha and shade 4 all of it. Progress fades the
      // cells in; their height does not change.
      fill.a *= (0.25f + 0.1875f * static_cast<float>(c.shade)) * grown;
      f.Box(c.left, 0, c.right, 1, fill);
    }
    // The last count is today's, also when mirrored, where its cell stands at the left end.
    if (i + 1 == cells.size()) f.Outline(c.left, 0, c.right, 1, f.Pixels(4), todayColor);
  }
}

}  // namespace ui
