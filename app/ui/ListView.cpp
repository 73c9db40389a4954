/*
 * Shows a long vertical list with a small pool of item copies. Init fills the pool and sets the
 * heights; each scroll event then reaches OnScrollValueChange, which turns the position into a
 * range of rows, places a copy at each and runs the callbacks. A copy's name records which row it
 * holds, so a matching name skips the callbacks. RefreshView resets those names to force a refill.
 */
#include "app/ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/ScrollView.h"

void ListView::Init(int firstIndex, int dataNum, ItemShow callback) {
  Clear();
  if (!child) {
    engine::Log::Error("ListView " + Object()->Name() + ": no item template");
    return;
  }
  child->SetActive(false);
  sr = Object()->GetComponent<engine::ScrollView>();
  if (!sr || !sr->content) {
    engine::Log::Error("ListView " + Object()->Name() + ": no scroll view with a content on this object");
    return;
  }
  // The lambda holds a bare this; Clear takes it off again, both on destruction and when Init runs
  // a second time.
  sr->AddListener([this](engine::Vec2 pos) { OnScrollValueChange(pos); });
  startIndex = firstIndex;
  if (callback) onItemShow.push_back(std::move(callback));
  childSize = child->Size().y;
  viewSize = sr->ViewSize().y;
  if (childSize <= 0.f) {
    engine::Log::Error("ListView " + Object()->Name() + ": the item template has no height");
    return;
  }
  // A view of 1000 over items of 300 gives 3 + 2 = 5 copies. At offset 250 the view touches rows 0
  // to 4, so all five are needed.
  const int copies = static_cast<int>(std::floor(viewSize / childSize)) + 2;
  for (int i = 0; i < copies; ++i) {
    engine::SceneObject* copy = makeCopy ? makeCopy(sr->content) : sr->content->CreateChild(child->Name());
    if (!copy) continue;
    copy->Layout() = child->Layout();
    copy->SetActive(true);
    childs.push_back(copy);
  }
  // Must come before ScrollTarget, which reads the totalSize set here.
  ResetNum(dataNum);
  sr->SetContentOffset(ScrollTarget(startIndex));
}

float ListView::ScrollTarget(int row) const {
  // With items of 100, ten rows and a view of 400, row 3 gives 300, while row 8 is capped at 700.
  return std::min(childSize * static_cast<float>(row), childSize + totalSize - viewSize);
}

void ListView::ResetNum(int rowCount) {
  maxNum = rowCount;
  totalSize = childSize * static_cast<float>(maxNum);
  if (sr && sr->content) sr->content->SetSize({sr->content->Size().x, totalSize});
}

void ListView::OnScrollValueChange(engine::Vec2 pos) {
  if (childs.empty() || childSize <= 0.f) return;
  // With a total of 1000, a view of 400 and pos.y at 0.5, the offset is 300; items of 100 then
  // give rows 3 to 7.
  const float offset = (1.f - pos.y) * (totalSize - viewSize);
  minAllShowIndex = std::max(0, static_cast<int>(std::floor(offset / childSize)));
  maxAllShowIndex = static_cast<int>(std::floor((offset + viewSize) / childSize));
  for (engine::SceneObject* copy : childs)
    copy->SetAnchoredPosition({copy->AnchoredPosition().x, -kParkedOffset});
  const int copies = static_cast<int>(childs.size());
  for (int i = minAllShowIndex; i <= maxAllShowIndex; ++i) {
    if (i < 0 || i >= maxNum) continue;
    // A row maps to the same copy for as long as the pool keeps its size (row 7 of five copies is
    // copy 2), which is what makes the name test below work.
    engine::SceneObject* copy = childs[static_cast<size_t>(i % copies)];
    copy->SetAnchoredPosition({copy->AnchoredPosition().x, -static_cast<float>(i) * childSize});
    const std::string row = std::to_string(i);
    if (copy->Name() == row) continue;
    copy->SetName(row);
    // A callback may add callbacks: call the ones there were.
    const auto callbacks = onItemShow;
    for (const auto& show : callbacks)
      if (show) show(copy, i);
  }
}

void ListView::RefreshView(int index) {
  for (engine::SceneObject* copy : childs) copy->SetName("");
  if (index != -1 && sr) sr->SetContentOffset(ScrollTarget(index));
  if (sr) OnScrollValueChange(sr->NormalizedPosition());
}

void ListView::Clear() {
  maxNum = 0;
  if (sr) sr->RemoveAllListeners();
  for (engine::SceneObject* copy : childs) {
    copy->SetActive(false);
    copy->Destroy();
  }
  childs.clear();
}

void ListView::OnDestroyed() { Clear(); }
