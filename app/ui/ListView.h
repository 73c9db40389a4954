// A vertical scrolling list that shows many data rows with a few item
// objects. The list view sits on the object of a ScrollView; `child` is the
// item template. Init makes just enough copies of the template to cover the
// view (its height over the item height, plus two) inside the scroll
// content, and as the view scrolls each copy moves to the row it now shows.
// A copy is named after its row; it is handed to `onItemShow` only when it
// takes a new row, so scrolling back and forth does not refill rows that are
// already there.
#pragma once

#include <functional>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class ScrollView;
}

class ListView : public engine::Component {
 public:
  using ItemShow = std::function<void(engine::SceneObject* item, int row)>;
  using MakeCopy = std::function<engine::SceneObject*(engine::SceneObject* parent)>;
  // How far down a copy without a row is put, out of view.
  static constexpr float kParkedOffset = 1048575.f;

  engine::SceneObject* child = nullptr;  // the item template
  // Told each copy that takes a row, with the row. Every Init adds its
  // callback here.
  std::vector<ItemShow> onItemShow;
  int maxNum = 0;           // row count
  int minAllShowIndex = 0;  // first row in view
  int maxAllShowIndex = 0;  // last row in view
  std::vector<engine::SceneObject*> childs;  // the copies of the template
  engine::ScrollView* sr = nullptr;          // the scroll view on this object
  int startIndex = 0;
  float childSize = 0;  // item height
  float viewSize = 0;   // view height
  float totalSize = 0;  // childSize * maxNum
  // Builds one copy of the template under `parent` (the objects and
  // components of an item are the scene's to make). Unset: an empty object
  // named like the template.
  MakeCopy makeCopy;

  // Rebuilds the list: `dataNum` rows, scrolled so that row `firstIndex` is
  // at the top where the rows allow it.
  void Init(int firstIndex, int dataNum, ItemShow callback);
  // Changes the row count (the content's height follows).
  void ResetNum(int rowCount);
  // Refills every row in view; scrolls to row `index` first unless it is -1.
  void RefreshView(int index);
  // Removes the copies and stops following the scroll view.
  void Clear();
  // The scroll view moved (`pos.y` normalised, 1 at the top).
  void OnScrollValueChange(engine::Vec2 pos);

  void OnDestroyed() override;

 private:
  float ScrollTarget(int row) const;
};
