/*
 * Keeps one dialog in showing_ and the others in waiting_. Open appends, and OnFrame brings the
 * next one forward once the shown one's own active flag is off, so closing a dialog needs no call
 * to the queue.
 */
#include "app/ui/PopupQueue.h"

#include <algorithm>

namespace ui {

PopupQueue* PopupQueue::instance_ = nullptr;

void PopupQueue::OnCreated() { instance_ = this; }

void PopupQueue::OnDestroyed() {
  // A newer queue may have taken the place already; then it stays.
  if (instance_ == this) instance_ = nullptr;
}

void PopupQueue::Open(engine::SceneObject* dialog) {
  if (!dialog) return;
  PopupQueue* q = instance_;
  if (!q) {
    dialog->SetActive(true);
    return;
  }
  // A dialog closed since the last frame is forgotten here, so it can be asked for again at once.
  if (q->showing_ && !q->showing_->ActiveSelf()) q->showing_ = nullptr;
  if (dialog == q->showing_ || std::find(q->waiting_.begin(), q->waiting_.end(), dialog) != q->waiting_.end())
    return;
  q->waiting_.push_back(dialog);
  if (!q->showing_) q->ShowNext();
}

bool PopupQueue::OtherShowing(const engine::SceneObject* dialog) {
  const PopupQueue* q = instance_;
  return q && q->showing_ && q->showing_ != dialog && q->showing_->ActiveSelf();
}

bool PopupQueue::Busy() {
  const PopupQueue* q = instance_;
  return q && ((q->showing_ && q->showing_->ActiveSelf()) || !q->waiting_.empty());
}

void PopupQueue::OnFrame() {
  if (showing_ && showing_->ActiveSelf()) return;
  showing_ = nullptr;
  ShowNext();
}

void PopupQueue::ShowNext() {
  if (waiting_.empty()) return;
  showing_ = waiting_.front();
  waiting_.pop_front();
  showing_->SetActive(true);
}

}  // namespace ui
