// The recycling list view and the scroll view under it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ui/ListView.h"
#include "engine/Scene.h"
#include "engine/ScrollView.h"
#include "platform/Platform.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

constexpr double kDt = 1.0 / 60;

// A list 4 units wide and `viewHeight` tall at the middle of the screen; the
// content hangs from the top of the view and the item template is a row of
// `itemHeight` across the content.
class ListStage {
 public:
  explicit ListStage(platform::Platform* platform = nullptr, float viewHeight = 5, float itemHeight = 1)
      : scene(platform) {
    view = scene.CreateObject("List");
    view->SetSize({4, viewHeight});
    content = view->CreateChild("Content");
    HangFromTop(content, 0);
    item = content->CreateChild("Item");
    HangFromTop(item, itemHeight);
    scroll = view->AddComponent<engine::ScrollView>();
    scroll->content = content;
    list = view->AddComponent<ListView>();
    list->child = item;
  }
  static void HangFromTop(engine::SceneObject* obj, float height) {
    obj->SetAnchors({0, 1}, {1, 1});
    obj->Layout().pivot = {0.5f, 1};
    obj->Layout().sizeDelta = {0, height};
  }
  void Init(int start, int rows) {
    list->Init(start, rows, [this](engine::SceneObject* copy, int row) {
      EXPECT_EQ(copy->Name(), std::to_string(row)) << "named before it is filled";
      shows.push_back(row);
    });
  }
  void Frames(int n, const std::vector<platform::InputEvent>& first = {}) {
    for (int i = 0; i < n; ++i) scene.Tick(kDt, i == 0 ? first : std::vector<platform::InputEvent>{});
  }
  // Rows of the copies in view, by row; fails on copies out of place.
  std::map<int, engine::SceneObject*> PlacedRows() const {
    std::map<int, engine::SceneObject*> rows;
    for (engine::SceneObject* copy : list->childs) {
      const float y = copy->AnchoredPosition().y;
      if (y == -ListView::kParkedOffset) continue;
      const int row = std::stoi(copy->Name());
      EXPECT_FLOAT_EQ(y, -static_cast<float>(row) * list->childSize) << "row " << row;
      EXPECT_EQ(rows.count(row), 0u) << "row " << row << " twice";
      rows[row] = copy;
    }
    return rows;
  }
  std::vector<int> TakeShows() { return std::exchange(shows, {}); }

  engine::Scene scene;
  engine::SceneObject *view = nullptr, *content = nullptr, *item = nullptr;
  engine::ScrollView* scroll = nullptr;
  ListView* list = nullptr;
  std::vector<int> shows;
};

std::vector<int> Range(int from, int to) {  // from..to inclusive
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

TEST(ListViewTest, EveryRowInViewHasItsOwnCopyAtEveryOffset) {
  struct Case {
    float view, item;
    int rows;
  };
  const Case cases[] = {{5, 1, 100}, {5.5f, 1, 40}, {4.9f, 1, 40}, {5, 2, 30}, {3, 0.7f, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE("view " + std::to_string(c.view) + ", item " + std::to_string(c.item));
    ListStage s(nullptr, c.view, c.item);
    s.Init(0, c.rows);
    EXPECT_EQ(s.list->childs.size(), static_cast<size_t>(std::floor(c.view / c.item)) + 2);
    EXPECT_FALSE(s.item->ActiveSelf()) << "the template hides";
    const float range = c.item * static_cast<float>(c.rows) - c.view;
    auto onRowEdge = [](float rows) { return std::fabs(rows - std::round(rows)) < 1e-3f; };
    for (float offset = 0; offset <= range; offset += c.item * 0.37f) {
      // Exactly on a row's edge the row above may count as in view as well.
      if (offset > 0 && (onRowEdge(offset / c.item) || onRowEdge((offset + c.view) / c.item))) continue;
      s.scroll->SetContentOffset(offset);
      const auto placed = s.PlacedRows();
      // Every row that reaches into the view is there.
      const int first = static_cast<int>(std::floor(offset / c.item));
      const int last = std::min(c.rows - 1, static_cast<int>(std::floor((offset + c.view) / c.item)));
      for (int row = first; row <= last; ++row) EXPECT_EQ(placed.count(row), 1u) << "row " << row << " at " << offset;
      EXPECT_EQ(placed.size(), static_cast<size_t>(last - first + 1)) << "at " << offset;
    }
  }
}

TEST(ListViewTest, FewerRowsThanCopiesParkTheSpareCopies) {
  struct Case {
    int start, rows;
  };
  for (const Case& c : {Case{0, 3}, Case{5, 3}, Case{0, 0}}) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", rows " + std::to_string(c.rows));
    ListStage s;
    s.Init(c.start, c.rows);
    EXPECT_EQ(s.TakeShows(), Range(0, c.rows - 1));
    EXPECT_EQ(s.PlacedRows().size(), static_cast<size_t>(c.rows));
    for (size_t i = static_cast<size_t>(c.rows); i < s.list->childs.size(); ++i)
      EXPECT_EQ(s.list->childs[i]->AnchoredPosition().y, -ListView::kParkedOffset) << "copy " << i;
    // Nothing to scroll: no row beyond the last appears.
    s.scroll->SetVerticalNormalizedPosition(0);
    s.list->RefreshView(-1);
    s.Frames(2);
    for (int row : s.TakeShows()) EXPECT_LT(row, c.rows);
  }
}

TEST(ListViewTest, ScrollingRefillsOnlyCopiesThatTakeANewRow) {
  ListStage s;
  s.Init(0, 100);
  EXPECT_EQ(s.TakeShows(), Range(0, 5));
  struct Step {
    float offset;
    std::vector<int> refilled;
  };
  const Step steps[] = {
      {1.25f, {6}},           // one row down: only the row coming in
      {7.25f, Range(7, 12)},  // a jump: the copies all move on
      {6.25f, {}},            // one back: row 6's copy still holds row 6
      {6.75f, {}},            // the same rows
      {0, Range(0, 5)},       // back at the top: their copies were reused
      {0, {}},                // no move
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("offset " + std::to_string(step.offset));
    s.scroll->SetContentOffset(step.offset);
    EXPECT_EQ(s.TakeShows(), step.refilled);
    EXPECT_EQ(s.list->minAllShowIndex, static_cast<int>(std::floor(step.offset)));
  }
}

TEST(ListViewTest, InitScrollsToTheStartRowWithinTheRows) {
  struct Case {
    int start;
    float offset;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {0, 0, Range(0, 5)},
      {10, 10, Range(10, 15)},
      {98, 95, Range(95, 99)},  // the last rows fill the view; no row 100
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start));
    ListStage s;
    s.Init(c.start, 100);
    EXPECT_FLOAT_EQ(s.scroll->ContentOffset(), c.offset);
    EXPECT_EQ(s.TakeShows(), c.shown);
    EXPECT_FLOAT_EQ(s.content->Size().y, 100.f);
  }
}

TEST(ListViewTest, RefreshViewRefillsEveryRowInViewOnce) {
  ListStage s;
  s.Init(0, 100);
  s.TakeShows();
  s.list->RefreshView(-1);
  EXPECT_EQ(s.TakeShows(), Range(0, 5));
  EXPECT_FLOAT_EQ(s.scroll->ContentOffset(), 0.f);
  s.list->RefreshView(20);
  EXPECT_EQ(s.TakeShows(), Range(20, 25));
  EXPECT_FLOAT_EQ(s.scroll->ContentOffset(), 20.f);
}

TEST(ListViewTest, FewerRowsWhileScrolledDownPullTheViewBack) {
  ListStage s;
  s.Init(0, 100);
  s.scroll->SetVerticalNormalizedPosition(0);
  ASSERT_FLOAT_EQ(s.scroll->ContentOffset(), 95.f);
  s.TakeShows();
  s.list->ResetNum(10);
  s.Frames(1);
  EXPECT_FLOAT_EQ(s.scroll->ContentOffset(), 5.f);
  EXPECT_EQ(s.TakeShows(), Range(5, 9));
  const auto placed = s.PlacedRows();
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed.begin()->first, 5);
  EXPECT_EQ(placed.rbegin()->first, 9);
}

TEST(ListViewTest, ClearRemovesTheCopiesAndStopsFollowingTheScroll) {
  ListStage s;
  s.Init(0, 100);
  s.list->Init(0, 50, nullptr);  // a rebuild clears the first list's copies
  s.Frames(1);
  EXPECT_EQ(s.content->ChildCount(), 1 + s.list->childs.size());
  EXPECT_EQ(s.scroll->ListenerCount(), 1u);

  s.list->Clear();
  s.Frames(1);
  EXPECT_EQ(s.content->ChildCount(), 1u) << "only the template is left";
  EXPECT_TRUE(s.list->childs.empty());
  EXPECT_EQ(s.list->maxNum, 0);
  EXPECT_EQ(s.scroll->ListenerCount(), 0u);
  s.TakeShows();
  s.scroll->SetContentOffset(10);
  s.Frames(1);
  EXPECT_TRUE(s.TakeShows().empty());
}

TEST(ListViewTest, DestroyedListTakesItsCopiesWithIt) {
  ListStage s;
  s.Init(3, 100);
  s.view->Destroy();
  s.Frames(2);
  EXPECT_EQ(s.scene.Find("List"), nullptr);
}

// ---------------------------------------------------------------- drag ---

platform::InputEvent Mouse(platform::PointerPhase phase, float x, float y) {
  platform::InputEvent e;
  e.kind = platform::InputEvent::Kind::Pointer;
  e.source = platform::PointerSource::Mouse;
  e.phase = phase;
  e.x = x;
  e.y = y;
  return e;
}

TEST(ListViewTest, DraggingInsideTheViewScrollsTheList) {
  // 540 x 960 pixels show 10 units: 96 pixels a unit; the view's middle is
  // the screen's middle and it reaches 2.5 units (240 pixels) up and down.
  enginetest::FakePlatform platform;
  ListStage s(&platform);
  s.Init(0, 100);
  struct Case {
    const char* name;
    float pressY, moveY;
    float offset;
    bool drags;
  };
  const Case cases[] = {
      {"up a row and a half", 480, 480 - 144, 1.5f, true},
      {"within the tap slop", 480, 476, 0, false},
      {"pressed outside the view", 900, 900 - 144, 0, false},
      {"down at the top", 480, 480 + 144, 0, true},
      {"far past the end", 480, 480 - 96 * 200, 95, true},
  };
  using platform::PointerPhase;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.scroll->SetContentOffset(0);
    s.TakeShows();
    s.Frames(1, {Mouse(PointerPhase::Down, 270, c.pressY)});
    s.Frames(1, {Mouse(PointerPhase::Move, 270, c.moveY)});
    EXPECT_NEAR(s.scroll->ContentOffset(), c.offset, 1e-3);
    EXPECT_EQ(s.scroll->Dragging(), c.drags);
    s.Frames(1, {Mouse(PointerPhase::Up, 270, c.moveY)});
    EXPECT_FALSE(s.scroll->Dragging());
    EXPECT_EQ(s.list->minAllShowIndex, static_cast<int>(std::floor(c.offset)));
    if (c.offset == 1.5f) {
      EXPECT_EQ(s.TakeShows(), std::vector<int>{6});
    }
  }
  // After the release the pointer moves the list no more.
  s.scroll->SetContentOffset(0);
  s.Frames(1, {Mouse(PointerPhase::Move, 270, 100)});
  EXPECT_FLOAT_EQ(s.scroll->ContentOffset(), 0.f);
}

}  // namespace
