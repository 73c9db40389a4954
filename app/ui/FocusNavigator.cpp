/*
 * Lets the keyboard and a gamepad work the screens, and describes those screens to a screen
 * reader. The scene's key router calls Route, which handles the key presses and, while the ring
 * shows, checks the focus against what can be reached; Draw then paints the ring from the list
 * Route stored for that frame. Moving, pressing and publishing each start from a fresh
 * ReachableStops, because a press can change the screen. The focus is kept as a pointer with a
 * name and looked up in such a list before use. OnFrame sends the controls to the platform, at a
 * limited rate.
 */
#include "app/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "app/ui/Canvas.h"
#include "engine/InputField.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "language/LocaleCodes.h"
#include "language/LocalePackage.h"
#include "language/LocalizedText.h"

namespace ui {

using engine::FocusArea;
using engine::FocusMove;
using engine::SceneObject;
using engine::Vec2;

namespace {

// The navigator created last. OnDestroyed clears it only while it still names the one going, so an
// older navigator does not wipe out its successor.
FocusNavigator* gCurrent = nullptr;

// What a screen reader calls the controls that show a picture rather than
// words (English keys of the string tables). A control with words on it is
// called by them.
const std::map<std::string, std::string>& NameKeys() {
  static const std::map<std::string, std::string> keys = {
      {"PlayButton", "Play"},
      {"RateButton", "Rate us"},
      {"MenuSoundButton", "Sound"},
      {"SettingsButton", "Settings"},
      {"DailyButton", "Daily reward"},
      {"ShopButton", "Shop"},
      {"ProfileButton", "Profile"},
      {"LeaderboardButton", "Leaderboard"},
      {"StatsButton", "Statistics"},
      {"StatsCloseButton", "Close"},
      {"StatsExportButton", "Export the history"},
      {"FreeCoinsButton", "Free diamonds"},
      {"ThemeButton", "Theme"},
      {"LoadingTapButton", "Continue"},
      {"DigitCloseButton", "Close"},
      {"DailyCloseButton", "Close"},
      {"ShopCloseButton", "Close"},
      {"PauseButton", "Pause"},
      {"HintButton", "Hint"},
      {"HammerButton", "Hammer"},
      {"UndoButton", "Undo"},
      {"CancelButton", "Cancel the hammer"},
      {"HintVideoButton", "Watch a video for a hint"},
      {"HammerVideoButton", "Watch a video for a hammer"},
      {"UndoVideoButton", "Watch a video for an undo"},
      {"BonusCloseButton", "Close"},
      {"SoundButton", "Sound"},
      {"MusicButton", "Music"},
      {"PauseSettingsButton", "Settings"},
      {"CloseButton", "Home"},
      {"RankButton", "Leaderboard"},
      {"ShareButton", "Share"},
      {"ResultSettingsButton", "Settings"},
      {"CoinsVideoButton", "Watch a video for 50 diamonds"},
      {"SettingsBackButton", "Back"},
      {"SettingsSoundButton", "Sound"},
      {"SettingsMusicButton", "Music"},
      {"NotificationButton", "Reminders"},
      {"LanguageListDim", "Close the list"},
      {"RateLinkButton", "Rate us"},
      {"FacebookButton", "Facebook"},
      {"TwitterButton", "X"},
      {"InstagramButton", "Instagram"},
      {"MoreGamesButton", "More games"},
      {"AccessibilityButton", "Accessibility"},
      {"TileMarksButton", "Tile marks"},
      {"ReduceMotionButton", "Reduce motion"},
      {"LargeTextButton", "Large text"},
      {"PowerGuideItem0Icon", "Hint"},
      {"PowerGuideItem1Icon", "Hammer"},
      {"PowerGuideItem2Icon", "Undo"},
      {"PowerGuideTabItem0Icon", "Hint"},
      {"PowerGuideTabItem1Icon", "Hammer"},
      {"PowerGuideTabItem2Icon", "Undo"},
      {"Star1", "{0} of 5 stars"},
      {"Star2", "{0} of 5 stars"},
      {"Star3", "{0} of 5 stars"},
      {"Star4", "{0} of 5 stars"},
      {"Star5", "{0} of 5 stars"},
      {"LeaderboardCloseButton", "Close"},
      {"ProfileCloseButton", "Close"},
      {"NicknameField", "Nickname"},
      {"Avatar1", "Avatar {0}"},
      {"Avatar2", "Avatar {0}"},
      {"Avatar3", "Avatar {0}"},
      {"Avatar4", "Avatar {0}"},
      {"Avatar5", "Avatar {0}"},
      {"Avatar6", "Avatar {0}"},
      {"CopyIdButton", "Copy the player id"},
      {"AdCloseButton", "Close the ad"},
      {"ConsentCloseButton", "Close"},
      {"ConsentAdsSwitch", "Personalised ads"},
      {"ConsentAnalyticsSwitch", "Analytics"},
  };
  return keys;
}

// The control a screen's focus starts on, the first of these that shows;
// else the board, else the first control in reading order.
const std::vector<const char*>& Preferred() {
  // These are object names, compared exactly; a button renamed in its screen has to be renamed
  // here and in the lists below as well.
  static const std::vector<const char*> names = {
      "ConsentAcceptButton", "AdCloseButton",      "ResetCancelButton",      "LaterButton",
      "CongratsContinueButton", "ReviveButton",    "ContinueButton",         "RewardPopupOkButton",
      "LevelUpCollectButton", "BonusTapButton",    "DigitPlayButton",        "ClaimButton",
      "LeaderboardWelcomeOkButton", "PowerGuideCloseButton", "PowerGuideTabCloseButton", "ResumeButton",
      "PlayButton"};
  return names;
}

// The keys that press a power-up wherever the game screen shows: the first
// of its controls that can be reached (the video over an empty stock, the
// cancel in place of the hammer).
const std::vector<const char*> kHintKeys = {"HintVideoButton", "HintButton"};
const std::vector<const char*> kHammerKeys = {"CancelButton", "HammerVideoButton", "HammerButton"};
const std::vector<const char*> kUndoKeys = {"UndoVideoButton", "UndoButton"};

bool IsRightToLeft() {
  return language::IsRightToLeftCode(language::LocalePackage::Get().SelectedCode());
}

// The world bounds of an object's rectangle.
void Bounds(const SceneObject* o, Vec2& lo, Vec2& hi) {
  // All four corners are transformed, because on a turned object two opposite ones would not give
  // the bounds.
  const engine::Affine m = o->LocalToWorld();
  const Vec2 mn = o->RectMin(), s = o->Size();
  const Vec2 corners[4] = {m.Apply(mn), m.Apply(mn + Vec2{s.x, 0}), m.Apply(mn + s), m.Apply(mn + Vec2{0, s.y})};
  lo = hi = corners[0];
  for (const Vec2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
}

// A button found in the object tree, not yet tested for being covered by something else.
struct Candidate {
  SceneObject* object;
  engine::PushButton* button;
  bool enabled;
};

// Walks down the tree with the alpha and interactability inherited from the fade groups above.
// Alphas multiply, so a group at 0.2 inside another at 0.2 gives 0.04 and its branch is dropped. A
// button that takes no press is still collected, with enabled false, so that a screen reader can
// be told of it.
void Collect(SceneObject* o, float alpha, bool interactable, std::vector<Candidate>& out) {
  if (!o->ActiveSelf()) return;
  if (auto* g = o->GetFadeGroup(); g && g->Enabled()) {
    // Taps pass through such a group, so nothing below it may take the focus either.
    if (!g->blocksRaycasts) return;
    alpha *= g->alpha;
    interactable = interactable && g->interactable;
  }
  // Faded out: nothing under it can be seen.
  if (alpha < 0.05f) return;
  if (auto* b = o->GetButton(); b && b->Enabled()) out.push_back({o, b, interactable && b->Interactable()});
  for (size_t i = 0; i < o->ChildCount(); ++i) Collect(o->Child(i), alpha, interactable, out);
}

Vec2 Direction(FocusMove m) {
  // One over the square root of two: the diagonals have length 1 like the straight directions, so
  // the distances MoveTowards measures along them are true ones.
  constexpr float d = 0.70710678f;
  switch (m) {
    case FocusMove::Up: return {0, 1};
    case FocusMove::Down: return {0, -1};
    case FocusMove::Left: return {-1, 0};
    case FocusMove::Right: return {1, 0};
    case FocusMove::UpLeft: return {-d, d};
    case FocusMove::UpRight: return {d, d};
    case FocusMove::DownLeft: return {-d, -d};
    case FocusMove::DownRight: return {d, -d};
  }
  return {0, 0};
}

// The keyboard has its diagonals on Q, E, A and D, so A and D are not plain left and right. A
// press with Ctrl is no move: Ctrl+S leaves the focus alone.
std::optional<FocusMove> MoveOfKey(const engine::KeyPress& k) {
  static const std::map<std::string, FocusMove> keys = {
      {"up", FocusMove::Up},       {"down", FocusMove::Down},         {"left", FocusMove::Left},
      {"right", FocusMove::Right}, {"w", FocusMove::Up},              {"s", FocusMove::Down},
      {"q", FocusMove::UpLeft},    {"e", FocusMove::UpRight},         {"a", FocusMove::DownLeft},
      {"d", FocusMove::DownRight}};
  static const std::map<std::string, FocusMove> pad = {
      {"up", FocusMove::Up},           {"down", FocusMove::Down},         {"left", FocusMove::Left},
      {"right", FocusMove::Right},     {"upleft", FocusMove::UpLeft},     {"upright", FocusMove::UpRight},
      {"downleft", FocusMove::DownLeft}, {"downright", FocusMove::DownRight}};
  const auto& table = k.pad ? pad : keys;
  if (k.ctrl) return std::nullopt;
  auto it = table.find(k.name);
  if (it == table.end()) return std::nullopt;
  return it->second;
}

// A switch shows one of two faces, "On" and "Off" ("SoundOn", "SoundOff").
std::optional<bool> SwitchState(const SceneObject* o) {
  auto ends = [](const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  };
  const SceneObject* on = nullptr;
  const SceneObject* off = nullptr;
  for (size_t i = 0; i < o->ChildCount(); ++i) {
    const SceneObject* c = o->Child(i);
    if (ends(c->Name(), "On")) on = c;
    if (ends(c->Name(), "Off")) off = c;
  }
  // Both faces must share a stem: "SoundOn" and "SoundOff" both leave "Sound", while "SoundOn"
  // beside "MusicOff" does not make a switch. The cuts of 2 and 3 characters fit because the names
  // are known to end in "On" and "Off" here.
  if (!on || !off || on->Name().substr(0, on->Name().size() - 2) != off->Name().substr(0, off->Name().size() - 3))
    return std::nullopt;
  return on->ActiveSelf();
}

// Collects the words in tree order, an object's own before its children's, joined by spaces.
// Hidden branches add nothing.
void ShownTexts(const SceneObject* o, std::string& out) {
  if (!o->ActiveSelf()) return;
  for (const auto& c : o->Components())
    if (auto* t = dynamic_cast<const engine::TextVisual*>(c.get()); t && t->Enabled() && !t->text.empty()) {
      std::string line = t->text;
      std::replace(line.begin(), line.end(), '\n', ' ');
      out += (out.empty() ? "" : " ") + line;
    }
  for (size_t i = 0; i < o->ChildCount(); ++i) ShownTexts(o->Child(i), out);
}

}  // namespace

FocusNavigator* FocusNavigator::Current() { return gCurrent; }

void FocusNavigator::OnCreated() {
  gCurrent = this;
  engine::Resources::Get().LoadSprite("focus_ring");
  engine::Resources::Get().LoadSprite("focus_ring_pill");
  // The router holds a bare pointer to this navigator, so it has to be taken off before the
  // navigator goes; OnDestroyed does that.
  GetScene().keyRouter = [this] { Route(); };
}

void FocusNavigator::OnDestroyed() {
  if (gCurrent == this) gCurrent = nullptr;
  GetScene().keyRouter = nullptr;
}

std::string FocusNavigator::AccessibleName(const SceneObject* object) {
  const auto& keys = NameKeys();
  if (auto it = keys.find(object->Name()); it != keys.end()) {
    // "Star3", "Avatar2": the number the name ends with goes in the place.
    const std::string& name = object->Name();
    // Walks back over the digits at the end: for "Avatar2" it stops at 6, and substr(6) is "2".
    size_t digits = name.size();
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    if (it->second.find("{0}") != std::string::npos) return language::Tr(it->second, {name.substr(digits)});
    return language::Tr(it->second);
  }
  // No entry in the table: the words showing on the control name it, and a control without words
  // goes by its object's name.
  std::string words;
  ShownTexts(object, words);
  return words.empty() ? object->Name() : words;
}

// Lists what a tap could reach at this moment, in reading order. The buttons come from the tree
// and the areas from their own register, and both must pass a hit test at their middle, so what
// lies under a popup drops out. The result holds raw pointers into the scene: fetch a new list
// after anything that may change the screen.
std::vector<FocusNavigator::Stop> FocusNavigator::ReachableStops() const {
  engine::Scene& scene = GetScene();
  const engine::View& view = scene.GetView();
  std::vector<Candidate> candidates;
  Collect(scene.Root(), 1.f, true, candidates);
  std::vector<Stop> stops;
  // For a button the hit must be the object itself or something inside it; hitting nothing counts
  // as out of reach.
  auto reaches = [&](Vec2 world, const SceneObject* o) {
    const engine::Visual* hit = scene.ControlAt(view.WorldToScreen(world));
    return hit ? (hit->Object() == o || hit->Object()->IsDescendantOf(o)) : false;
  };
  for (const Candidate& c : candidates) {
    Stop s;
    s.object = c.object;
    s.button = c.button;
    s.enabled = c.enabled;
    Bounds(c.object, s.min, s.max);
    if (reaches(s.Centre(), c.object)) stops.push_back(s);
  }
  for (FocusArea* a : FocusArea::All()) {
    if (!a->Object()->ActiveInHierarchy() || !a->CanFocus()) continue;
    Stop s;
    s.object = a->Object();
    s.area = a;
    Bounds(a->Object(), s.min, s.max);
    const engine::Visual* hit = scene.ControlAt(view.WorldToScreen(s.Centre()));
    // An area need not have a pressable control at its middle, so hitting nothing is fine here.
    // Only a control from elsewhere on top of it rules it out.
    if (!hit || hit->Object()->IsDescendantOf(s.object) || hit->Object() == s.object) stops.push_back(s);
  }

  // Reading order: rows from the top (a stop joins the row of the one before
  // when their middles are less than half the smaller height apart), each
  // row from the reading side.
  std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.Centre().y > b.Centre().y; });
  const bool rtl = IsRightToLeft();
  std::vector<Stop> ordered;
  for (size_t i = 0; i < stops.size();) {
    size_t j = i + 1;
    while (j < stops.size()) {
      // Two stops 100 high with middles at 500 and 460 share a row, since 40 is not above 50;
      // middles at 500 and 440 do not. Each stop is compared with its neighbour, not with the
      // first of the row, so 500, 460 and 420 still make one row.
      const float h = std::min(stops[j - 1].max.y - stops[j - 1].min.y, stops[j].max.y - stops[j].min.y);
      if (stops[j - 1].Centre().y - stops[j].Centre().y > 0.5f * h) break;
      ++j;
    }
    std::vector<Stop> row(stops.begin() + static_cast<long>(i), stops.begin() + static_cast<long>(j));
    // Stable, so stops with the same x keep the order the first sort gave them.
    std::stable_sort(row.begin(), row.end(), [rtl](const Stop& a, const Stop& b) {
      return rtl ? a.Centre().x > b.Centre().x : a.Centre().x < b.Centre().x;
    });
    ordered.insert(ordered.end(), row.begin(), row.end());
    i = j;
  }
  return ordered;
}

const FocusNavigator::Stop* FocusNavigator::Find(const std::vector<Stop>& stops, const SceneObject* object) const {
  // The pointer is only compared, never followed, because the focused object may have been
  // destroyed since. The name is checked as well: a new object can stand at the old address, and a
  // renamed one counts as another control.
  if (!object) return nullptr;
  for (const Stop& s : stops)
    if (s.object == object && s.object->Name() == focusedName_) return &s;
  return nullptr;
}

SceneObject* FocusNavigator::FocusedObject() const {
  const auto stops = ReachableStops();
  const Stop* s = Find(stops, focused_);
  return s ? s->object : nullptr;
}

FocusArea* FocusNavigator::FocusedArea() const {
  const auto stops = ReachableStops();
  const Stop* s = Find(stops, focused_);
  return s ? s->area : nullptr;
}

std::optional<std::string> FocusNavigator::FocusedName() const {
  SceneObject* o = FocusedObject();
  if (!o) return std::nullopt;
  return o->Name();
}

std::optional<std::array<int, 2>> FocusNavigator::FocusedCell() const {
  FocusArea* a = FocusedArea();
  return a ? a->FocusCell() : std::nullopt;
}

void FocusNavigator::ShowRing(bool shown) {
  ringShown_ = shown;
  // Every area is told, so those without the focus drop their ring. The ring around a button is
  // painted by Draw.
  for (FocusArea* a : FocusArea::All()) a->ShowRing(shown && a->Object() == focused_);
}

void FocusNavigator::ClearFocus() {
  for (FocusArea* a : FocusArea::All())
    if (a->Object() == focused_) a->SetFocused(false, std::nullopt);
  // Cleared only after the loop, which needs it to find the area that had the focus.
  focused_ = nullptr;
  focusedName_.clear();
}

void FocusNavigator::Focus(const Stop& stop, std::optional<Vec2> from) {
  // Taking the same stop again is no change, so an area that has the focus is not entered a second
  // time.
  if (stop.object == focused_ && stop.object->Name() == focusedName_) return;
  ClearFocus();
  focused_ = stop.object;
  focusedName_ = stop.object->Name();
  if (stop.area) {
    stop.area->SetFocused(true, from);
    stop.area->ShowRing(ringShown_);
  }
}

// Moves the focus when its control is gone or a screen has opened, and tells whether it changed
// anything. A screen counts as opened when an area or an enabled preferred control is reachable
// that was not so at the previous call.
bool FocusNavigator::KeepFocusValid(const std::vector<Stop>& stops) {
  // A screen that opens takes the focus to its first control (or the
  // board), though what had it may still show beside it (the top bar).
  auto preferred = [](const Stop& s) {
    return std::find_if(Preferred().begin(), Preferred().end(),
                        [&](const char* n) { return s.object->Name() == n; }) != Preferred().end();
  };
  std::set<std::string> starts;
  for (const Stop& s : stops)
    if (s.area || (s.enabled && preferred(s))) starts.insert(s.object->Name());
  bool opened = false;
  // Say only PlayButton was reachable and a popup with ClaimButton now covers it: ClaimButton is
  // new, so the focus goes there. When the popup closes, starts_ holds only ClaimButton, so
  // PlayButton is new in its turn and gets the focus back.
  for (const std::string& n : starts) opened = opened || !starts_.count(n);
  // Replaced even when the focus stays, or the same screen would count as opened at each call.
  starts_ = std::move(starts);
  const Stop* current = Find(stops, focused_);
  if (current && !opened) return false;
  const Stop* target = nullptr;
  // The outer loop runs over the names, so their order in the list decides, not the order on the
  // screen.
  for (const char* name : Preferred())
    for (const Stop& s : stops)
      if (!target && s.enabled && s.object->Name() == name) target = &s;
  for (const Stop& s : stops)
    if (!target && s.area) target = &s;
  for (const Stop& s : stops)
    if (!target && s.enabled) target = &s;
  // The focus already stands at the right place; returning before ClearFocus spares an area from
  // losing and regaining it.
  if (target && target == current) return false;
  const bool had = focused_ != nullptr;
  ClearFocus();
  if (target) Focus(*target, std::nullopt);
  // A focus that was lost without finding a new place is a change too.
  return had || target;
}

void FocusNavigator::Route() {
  engine::InputState& input = GetScene().Input();
  // Using the pointer hides the ring but leaves the focus, so the next key goes on from the same
  // control.
  if (input.PointerUsed() && ringShown_) ShowRing(false);
  // A copy, so that whatever a key sets off cannot change the list while it is walked.
  const std::vector<engine::KeyPress> keys = input.Keys();
  for (const engine::KeyPress& k : keys) HandleKey(k);
  frameStops_.clear();
  if (!ringShown_) return;
  // Looked up again after the keys, which may have opened or closed a screen. The frame number
  // lets Draw refuse the list later.
  frameStops_ = ReachableStops();
  frameStopsAt_ = GetScene().Clock().frame;
  KeepFocusValid(frameStops_);
}

void FocusNavigator::HandleKey(const engine::KeyPress& key) {
  engine::InputState& input = GetScene().Input();
  // A text field being typed into takes the keys; Tab ends the entry.
  if (engine::InputField* field = engine::InputField::FocusedField()) {
    // The Tab that ends the entry is not used up: it goes on below and moves the focus.
    if (key.pad || key.name != "tab") return;
    field->EndEdit();
  }
  const std::vector<Stop> stops = ReachableStops();
  // A first key, or one after a screen opened, shows where the focus is
  // before it moves it or presses.
  const bool valid = Find(stops, focused_) != nullptr;
  // The line above has to run first: after KeepFocusValid has moved the focus, Find would succeed
  // for the new control and hide that the old one was gone.
  const bool moved = KeepFocusValid(stops);
  const bool had = valid && !moved;
  // Any key that gets this far brings the ring up, even one that does nothing else.
  ShowRing(true);
  const std::optional<FocusMove> move = MoveOfKey(key);
  const bool activates = key.pad ? key.name == "a" : (key.name == "space" || key.name == "enter");
  // Only moves, presses and Tab are held back this way; back keys and power-up keys work at the
  // first press.
  if (!had && (move || activates || (!key.pad && key.name == "tab"))) return;

  if (!key.pad && key.name == "tab") return Step(key.shift ? -1 : 1);
  if (move) return MoveTowards(*move);
  if (activates) return Activate();
  const bool back = key.pad ? (key.name == "b" || key.name == "start") : key.name == "escape";
  if (back) {
    // Escape drops a chain drawn by keys instead of going back; B does
    // both of Escape's jobs, the back key raised here.
    FocusArea* area = nullptr;
    if (const Stop* s = Find(stops, focused_)) area = s->area;
    // The start button skips Cancel and raises back even while a chain is being drawn.
    const bool used = key.name != "start" && area && area->Cancel();
    if (used)
      input.ConsumeBack();
    else if (key.pad)
      input.RaiseBack();
    return;
  }
  const std::string& n = key.name;
  if (key.pad ? n == "lb" : (n == "h" && !key.ctrl)) PressFirst(kHintKeys);
  if (key.pad ? n == "rb" : (n == "m" && !key.ctrl)) PressFirst(kHammerKeys);
  // Undo is U without Ctrl or Z with it; plain Z does nothing.
  if (key.pad ? n == "y" : ((n == "u" && !key.ctrl) || (n == "z" && key.ctrl))) PressFirst(kUndoKeys);
}

void FocusNavigator::Step(int by) {
  std::vector<Stop> stops = ReachableStops();
  stops.erase(std::remove_if(stops.begin(), stops.end(), [](const Stop& s) { return !s.enabled; }), stops.end());
  if (stops.empty()) return;
  const int n = static_cast<int>(stops.size());
  // Without a focused stop in the list the start lies just outside it, so stepping forwards lands
  // on the first and backwards on the last: with n = 5, (5 - 1) % 5 = 4. This also happens when
  // the focused control has become disabled, as those were just taken out.
  int at = by > 0 ? -1 : n;
  for (int i = 0; i < n; ++i)
    if (stops[static_cast<size_t>(i)].object == focused_) at = i;
  // In C++ (0 - 1) % 5 is -1; adding n before the second remainder makes it 4, so stepping back
  // from the first stop wraps to the last.
  Focus(stops[static_cast<size_t>(((at + by) % n + n) % n)], std::nullopt);
}

void FocusNavigator::MoveTowards(FocusMove move) {
  const std::vector<Stop> stops = ReachableStops();
  const Stop* current = Find(stops, focused_);
  if (!current) return;
  // An area moves within itself first; the focus leaves it only when Move answers false.
  if (current->area && current->area->Move(move)) return;
  const Vec2 origin = current->area ? current->area->FocusPoint() : current->Centre();
  const Vec2 d = Direction(move);
  const Stop* best = nullptr;
  float bestScore = 0;
  for (const Stop& s : stops) {
    if (&s == current || !s.enabled) continue;
    // An area is entered at its nearest point, a button aimed at its middle.
    const Vec2 p = s.area ? Vec2{std::clamp(origin.x, s.min.x, s.max.x), std::clamp(origin.y, s.min.y, s.max.y)}
                          : s.Centre();
    const Vec2 v = p - origin;
    const float along = v.x * d.x + v.y * d.y;
    // Drops what lies behind the origin or level with it.
    if (along <= 1e-3f) continue;
    const float across = std::fabs(v.x * d.y - v.y * d.x);
    // Keeps a cone of about 63 degrees to either side of the direction.
    if (across > 2.f * along) continue;
    // Distance to the side counts double: a stop 3 ahead and straight on scores 3 and beats one 2
    // ahead and 1 aside, which scores 4.
    const float score = along + 2.f * across;
    if (!best || score < bestScore) {
      best = &s;
      bestScore = score;
    }
  }
  if (best) return Focus(*best, origin);
  // Nothing that way from a control: the arrows still reach every control,
  // through the reading order.
  if (!current->area) Step(move == FocusMove::Up || move == FocusMove::Left || move == FocusMove::UpLeft ||
                                   move == FocusMove::DownLeft
                               ? -1
                               : 1);
}

void FocusNavigator::Activate() {
  const std::vector<Stop> stops = ReachableStops();
  const Stop* s = Find(stops, focused_);
  if (!s) return;
  if (s->area) return s->area->Activate();
  // A control that became disabled can still hold the focus, but is not pressed.
  if (!s->enabled) return;
  // A text field takes the focus for typing, as a tap gives it.
  if (auto* field = dynamic_cast<engine::InputField*>(s->button)) return field->Focus();
  s->button->Click();
}

// Clicks the first reachable, enabled button in the order of `names` and leaves the focus where it
// is. It returns right after the click, which may have changed the screen the list describes.
bool FocusNavigator::PressFirst(const std::vector<const char*>& names) {
  const std::vector<Stop> stops = ReachableStops();
  for (const char* name : names)
    for (const Stop& s : stops)
      if (s.button && s.enabled && s.object->Name() == name) {
        s.button->Click();
        return true;
      }
  return false;
}

// Gives the named control the focus and then presses it; an area only takes the focus. Answers
// false when no enabled stop has that name. The ring is neither shown nor hidden by this.
bool FocusNavigator::Press(const std::string& name) {
  const std::vector<Stop> stops = ReachableStops();
  for (const Stop& s : stops) {
    if (s.object->Name() != name || !s.enabled) continue;
    Focus(s, std::nullopt);
    if (s.area) return true;
    if (auto* field = dynamic_cast<engine::InputField*>(s.button))
      field->Focus();
    else
      s.button->Click();
    return true;
  }
  return false;
}

std::vector<platform::AccessibleControl> FocusNavigator::AccessibleControls() const {
  std::vector<platform::AccessibleControl> out;
  for (const Stop& s : ReachableStops()) {
    platform::AccessibleControl c;
    // The name Press looks for, so an id from this list can be handed to it. Should two stops
    // share a name, Press takes the first enabled one.
    c.id = s.object->Name();
    c.enabled = s.enabled;
    c.focused = s.object == focused_ && s.object->Name() == focusedName_;
    if (s.area) {
      c.role = "board";
      c.name = language::Tr("Board") + ": " + s.area->Describe();
    } else {
      c.name = AccessibleName(s.object);
      // Only a control with a matching pair of faces gets the switch role; others keep the
      // default.
      if (const auto on = SwitchState(s.object)) {
        c.role = "switch";
        c.checked = *on;
      }
    }
    out.push_back(std::move(c));
  }
  return out;
}

void FocusNavigator::OnFrame() {
  platform::Platform* machine = GetScene().GetPlatform();
  if (!machine || !machine->FollowsAccessibility()) return;
  // A few times a second, and at once after a key; a look left out comes a
  // tenth of a second later (a timer, so a page that has gone still runs
  // the frame for it).
  const uint64_t frame = GetScene().Clock().frame;
  // After publishing in frame 100 the next regular turn is frame 106; a key press in between
  // publishes at once.
  if (frame - publishedFrame_ < 6 && GetScene().Input().Keys().empty()) {
    // One pending routine is enough, since it reads the controls when it wakes, not when it
    // starts.
    if (!later_.Running()) later_ = StartRoutine(PublishLater());
    return;
  }
  Publish();
}

engine::Routine FocusNavigator::PublishLater() {
  // Real time: a screen that stops game time still reaches the reader.
  co_await engine::WaitRealtime(0.1f);
  Publish();
}

void FocusNavigator::Publish() {
  // Checked again because the delayed call may come after the platform has stopped following.
  platform::Platform* machine = GetScene().GetPlatform();
  if (!machine || !machine->FollowsAccessibility()) return;
  // Set before the comparison, so an unchanged list also restarts the count of six frames.
  publishedFrame_ = GetScene().Clock().frame;
  auto controls = AccessibleControls();
  const std::string language = language::LocalePackage::Get().SelectedCode();
  // The language goes out with the list, so a change of language alone is also sent.
  if (controls == published_ && language == publishedLanguage_) return;
  published_ = std::move(controls);
  publishedLanguage_ = language;
  machine->SetAccessibleControls(published_, language);
}

void FocusNavigator::Draw(engine::DrawContext& ctx) {
  // A list from an earlier frame may point to objects that are gone, so it is not used.
  if (!ringShown_ || !focused_ || frameStopsAt_ != GetScene().Clock().frame) return;
  // Only a control found reachable this frame is drawn around (the key
  // router looked before the frame hooks ran).
  const Stop* s = Find(frameStops_, focused_);
  // An area shows its own ring, as told through ShowRing.
  if (!s || s->area) return;
  engine::Vec2 c[4];
  ctx.Corners(s->object, c, 1.f);
  const Vec2 centre = (c[0] + c[2]) * 0.5f;
  const float w = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y), h = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
  // The sizes are divisors below, and a control of no size has nothing to ring.
  if (w <= 0 || h <= 0) return;
  // Sides within about 20 % count as round: 100 by 90 gives 1.11 and gets this ring.
  if (std::fabs(w / h - 1.f) < 0.2f) {
    // A round control: a ring a little wider than its face.
    platform::SpriteDraw d;
    d.sprite = "focus_ring";
    // For a control 100 pixels wide r is 62, so the picture reaches 12 pixels past each side.
    const float r = 0.62f * std::max(w, h);
    // Unit vectors along the control's own edges, so the ring turns with it.
    const Vec2 ux = (c[1] - c[0]) * (1.f / w), uy = (c[3] - c[0]) * (1.f / h);
    const Vec2 corners[4] = {centre - ux * r - uy * r, centre + ux * r - uy * r, centre + ux * r + uy * r,
                             centre - ux * r + uy * r};
    for (int i = 0; i < 4; ++i) d.corners[i] = {corners[i].x, corners[i].y};
    d.color = {1, 1, 1, ctx.alpha};
    d.pixelWidth = d.pixelHeight = static_cast<int>(2 * r);
    ctx.Draw(d);
    return;
  }
  const Vec2 ux = (c[1] - c[0]) * (1.f / w), uy = (c[3] - c[0]) * (1.f / h);
  // When 10 world units span 960 pixels this is 96 / 192 = 0.5, and a margin of 16 units becomes 8
  // pixels.
  const float unit = ctx.GetView().PixelsPerWorld() * kCanvasToWorld;  // pixels per canvas unit
  // Takes shapes near 10 to 3: 300 by 100 gives 3.0 and passes, 300 by 120 gives 2.5 and gets the
  // plain frame below.
  if (std::fabs(w / h - 10.f / 3.f) < 0.4f) {
    // A pill: a ring of its shape around it.
    platform::SpriteDraw d;
    d.sprite = "focus_ring_pill";
    const float hw = w * 0.5f + 16.f * unit, hh = h * 0.5f + 16.f * unit;
    const Vec2 corners[4] = {centre - ux * hw - uy * hh, centre + ux * hw - uy * hh, centre + ux * hw + uy * hh,
                             centre - ux * hw + uy * hh};
    for (int i = 0; i < 4; ++i) d.corners[i] = {corners[i].x, corners[i].y};
    d.color = {1, 1, 1, ctx.alpha};
    d.pixelWidth = static_cast<int>(2 * hw);
    d.pixelHeight = static_cast<int>(2 * hh);
    ctx.Draw(d);
    return;
  }
  // Any other shape: a frame of two bands, dark outside and bright inside,
  // that shows on every background.
  auto band = [&](float grow, float thick, platform::RGBA colour) {
    // `grow` is how far the band's outer edge stands from the control; `thick` is measured inwards
    // from there.
    const float hw = w * 0.5f + grow, hh = h * 0.5f + grow;
    auto quad = [&](Vec2 a, Vec2 b, Vec2 cc, Vec2 dd) {
      platform::RectDraw r;
      r.corners[0] = {a.x, a.y};
      r.corners[1] = {b.x, b.y};
      r.corners[2] = {cc.x, cc.y};
      r.corners[3] = {dd.x, dd.y};
      r.color = colour;
      ctx.Draw(r);
    };
    auto at = [&](float x, float y) { return centre + ux * x + uy * y; };
    // Two bars over the full width, then two sides fitted between them. No corner is covered
    // twice, which would show as a darker spot in the partly clear band.
    quad(at(-hw, -hh), at(hw, -hh), at(hw, -hh + thick), at(-hw, -hh + thick));
    quad(at(-hw, hh - thick), at(hw, hh - thick), at(hw, hh), at(-hw, hh));
    quad(at(-hw, -hh + thick), at(-hw + thick, -hh + thick), at(-hw + thick, hh - thick), at(-hw, hh - thick));
    quad(at(hw - thick, -hh + thick), at(hw, -hh + thick), at(hw, hh - thick), at(hw - thick, hh - thick));
  };
  // The dark band runs from 16 to 10 units outside the control and the bright one from 10 to 3, so
  // they meet without overlapping and leave 3 units free around the control.
  band(16.f * unit, 6.f * unit, {0.05f, 0.05f, 0.1f, 0.85f * ctx.alpha});
  band(10.f * unit, 7.f * unit, {1.f, 0.84f, 0.29f, ctx.alpha});
}

}  // namespace ui
