// The dialogs that open by themselves (the revive offer, the new-block
// bonus, the level-up, the rate-us prompt, the home page's digit panel, the
// gift popup)
// show one at a time: one asked for while another of them shows waits, in
// the order asked, until those before it have closed. The queue is a
// component of the canvas; a scene without one shows a dialog at once.
#pragma once

#include <deque>

#include "engine/SceneObject.h"

namespace ui {

class PopupQueue : public engine::Component {
 public:
  // Shows `dialog` now when no dialog of the queue shows, otherwise once
  // the ones before it have closed. A dialog already showing or waiting
  // is not asked for twice.
  static void Open(engine::SceneObject* dialog);
  // Whether a dialog of the queue other than `dialog` shows now (over it,
  // or instead of it).
  static bool OtherShowing(const engine::SceneObject* dialog);
  // Whether a dialog of the queue shows now or waits.
  static bool Busy();

  void OnCreated() override;
  void OnDestroyed() override;
  void OnFrame() override;

 private:
  static PopupQueue* instance_;
  void ShowNext();
  engine::SceneObject* showing_ = nullptr;
  std::deque<engine::SceneObject*> waiting_;
};

}  // namespace ui
