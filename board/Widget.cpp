/*
 * Ties InvokeUpdate to Game::main while the part is shown; registered_ prevents double
 * registration and unmatched removal.
 */
#include "board/Widget.h"

#include "board/Game.h"

void Widget::OnShown() {
  if (Game::main && !registered_) {
    Game::main->AddScaleUpdate(this, [this](float t) { InvokeUpdate(t); });
    registered_ = true;
  }
}

void Widget::OnHidden() {
  if (Game::main && registered_) Game::main->RemoveScaleUpdate(this);
  registered_ = false;
}
