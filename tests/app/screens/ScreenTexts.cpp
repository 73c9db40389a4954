#include "tests/app/screens/ScreenTexts.h"

#include <cmath>
#include <cstdio>
#include <regex>

#include "engine/Placement.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/LocalePackage.h"
#include "platform/Platform.h"

namespace screentest {

namespace {

// "Parent/Child" of the label's object, two levels up at most.
std::string PathOf(const engine::SceneObject* o) {
  std::string path = o->Name();
  const engine::SceneObject* p = o->Parent();
  for (int i = 0; i < 2 && p && p->Parent(); ++i, p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

// Whether the label is on the screen now: active with its parents and not
// faded out.
bool OnScreen(const engine::TextVisual* t) {
  if (t->text.empty() || !t->Object()->ActiveInHierarchy() || t->color.a <= 0.01f) return false;
  float alpha = 1;
  for (const engine::SceneObject* o = t->Object(); o; o = o->Parent())
    if (const auto* fade = o->GetComponent<engine::FadeGroup>()) alpha *= fade->alpha;
  return alpha > 0.01f;
}

// The labels under `root` that are on the screen.
std::vector<const engine::TextVisual*> ShownLabels(const engine::SceneObject* root) {
  std::vector<engine::TextVisual*> all;
  root->GetComponentsInChildren(all, false);
  std::vector<const engine::TextVisual*> out;
  for (const engine::TextVisual* t : all)
    if (OnScreen(t)) out.push_back(t);
  return out;
}

// A pattern of a table ("Level : {0}") as a regular expression whose places
// take any text.
std::regex PatternOf(const std::string& text) {
  std::string re;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9') {
      re += "(.+)";
      i += 2;
      continue;
    }
    if (std::string("\\^$.|?*+()[]{}").find(text[i]) != std::string::npos) re += '\\';
    re += text[i];
  }
  return std::regex(re);
}

bool HasPlaces(const std::string& text) { return text.find('{') != std::string::npos; }

bool Reads(const std::string& shown, const std::string& text) {
  if (!HasPlaces(text)) return shown == text;
  return std::regex_match(shown, PatternOf(text));
}

// The canvas drawn at 1080 x 1920 pixels, one pixel a layout unit.
engine::View CanvasView(const engine::SceneObject* root) {
  engine::View view;
  if (const engine::Scene* scene = engine::Scene::Current()) view = scene->GetView();
  (void)root;
  view.windowWidth = view.contentWidth = 1080;
  view.windowHeight = view.contentHeight = 1920;
  view.contentX = view.contentY = 0;
  return view;
}

struct Rect {
  float left, top, right, bottom;  // window pixels, y down
  bool Inside(const Rect& o, float slack) const {
    return left >= o.left - slack && right <= o.right + slack && top >= o.top - slack && bottom <= o.bottom + slack;
  }
};

// The rectangle of an object in `view`'s pixels (its rotation left aside).
Rect RectOf(const engine::SceneObject* o, const engine::View& view, engine::Vec2 shrink = {1, 1},
            engine::Vec2 shift = {0, 0}) {
  const engine::Affine m = o->LocalToWorld();
  const engine::Vec2 mn = o->RectMin(), s = o->Size();
  const float k = view.PixelsPerWorld();
  const engine::Vec2 sc = m.Scale();
  const engine::Vec2 c = view.WorldToScreen(m.Apply(mn + s * 0.5f + shift));
  const float w = s.x * shrink.x * std::abs(sc.x) * k, h = s.y * shrink.y * std::abs(sc.y) * k;
  return {c.x - w * 0.5f, c.y - h * 0.5f, c.x + w * 0.5f, c.y + h * 0.5f};
}

std::string Percent(float share) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.0f%%", share * 100);
  return buf;
}

}  // namespace

std::vector<std::string> EnglishLeftOn(const engine::SceneObject* root, const std::string& code) {
  const language::LocalePackage& package = language::LocalePackage::Get();
  const auto* english = package.Table(language::LocalePackage::kEnglish);
  const auto* other = package.Table(code);
  std::vector<std::string> out;
  if (!english || !other) {
    out.push_back("no table for en or " + code);
    return out;
  }
  for (const engine::TextVisual* t : ShownLabels(root)) {
    for (const auto& [key, text] : *english) {
      const auto it = other->find(key);
      if (it == other->end() || it->second == text) continue;
      if (Reads(t->text, text) && !Reads(t->text, it->second)) {
        out.push_back(PathOf(t->Object()) + ": " + t->text);
        break;
      }
    }
  }
  return out;
}

namespace {

// The draw call of `t` at the canvas's pixels, its size times `textScale`,
// and what the platform draws of it.
struct Laid {
  platform::TextDraw call;
  platform::FittedText fitted;
  bool oneLine = true;
  Rect drawn{0, 0, 0, 0}, box{0, 0, 0, 0};
};

Laid LayOut(const engine::TextVisual& t, platform::Platform& fonts, float textScale) {
  Laid l;
  l.call = t.DrawCall(CanvasView(t.Object()));
  l.call.pixelSize *= textScale;
  const platform::TextDraw& d = l.call;
  l.fitted = d.pixelSize >= 1 ? fonts.FitText(d) : platform::FittedText{};
  // A line's height is its font size; more lines, what they take.
  l.oneLine = !d.wrap && t.text.find('\n') == std::string::npos;
  const float w = l.fitted.width, h = l.oneLine ? l.fitted.pixelSize : l.fitted.height;
  const float halfBox = d.boxWidth * 0.5f;
  const float left = d.align == platform::TextAlign::Left    ? d.center.x - halfBox
                     : d.align == platform::TextAlign::Right ? d.center.x + halfBox - w
                                                             : d.center.x - w * 0.5f;
  l.drawn = {left, d.center.y - h * 0.5f, left + w, d.center.y + h * 0.5f};
  l.box = {d.center.x - halfBox, d.center.y - d.boxHeight * 0.5f, d.center.x + halfBox, d.center.y + d.boxHeight * 0.5f};
  return l;
}

}  // namespace

DrawnText DrawnTextOf(const engine::TextVisual& label, platform::Platform& fonts, float textScale) {
  const Laid l = LayOut(label, fonts, textScale);
  return {l.drawn.left, l.drawn.top, l.drawn.right, l.drawn.bottom};
}

std::vector<std::string> TextFitFaults(const engine::SceneObject* root, platform::Platform& fonts,
                                       const TextFitOptions& options) {
  const engine::View view = CanvasView(root);
  std::vector<std::string> out;
  for (const engine::TextVisual* t : ShownLabels(root)) {
    const Laid l = LayOut(*t, fonts, options.textScale);
    const platform::TextDraw& d = l.call;
    // Turned labels (a praise word's swing) are drawn as they are.
    if (std::abs(d.rotationDeg) > 0.5f || d.boxWidth < 1 || d.boxHeight < 1 || d.pixelSize < 1) continue;
    std::string shown = t->text;
    for (size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at)) shown.replace(at, 1, " / ");
    const std::string what = PathOf(t->Object()) + " \"" + shown + "\": ";
    if (!l.drawn.Inside(l.box, 1.f))
      out.push_back(what + "runs outside its box (" + std::to_string(static_cast<int>(l.drawn.right - l.drawn.left)) +
                    " x " + std::to_string(static_cast<int>(l.drawn.bottom - l.drawn.top)) + " in " +
                    std::to_string(static_cast<int>(d.boxWidth)) + " x " + std::to_string(static_cast<int>(d.boxHeight)) +
                    ")");
    if (l.oneLine && l.fitted.pixelSize < options.smallestShare * d.pixelSize)
      out.push_back(what + "shrinks to " + Percent(l.fitted.pixelSize / d.pixelSize) + " of its size to fit its box");
    // The room of the picture under it: the nearest one up its parents.
    for (const engine::SceneObject* o = t->Object()->Parent(); o; o = o->Parent()) {
      const auto* room = o->GetComponent<engine::place::TextRoom>();
      if (!room && o->GetComponent<engine::ImageVisual>()) break;  // a picture that leaves words anywhere
      if (!room) continue;
      const engine::Vec2 size = o->Size();
      const Rect r = RectOf(o, view, {1 - room->left - room->right, 1 - room->top - room->bottom},
                            room->OffsetFor(size));
      if (!l.drawn.Inside(r, 1.f)) out.push_back(what + "runs outside the room of " + o->Name());
      break;
    }
  }
  return out;
}

}  // namespace screentest
