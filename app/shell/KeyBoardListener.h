// Turns the back key (Escape on the desktop) into a multicast event. The
// shown panels add a handler and remove it when they hide; every handler
// runs once per press, in the order they were added.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/SceneObject.h"

class KeyBoardListener : public engine::Component {
 public:
  using OnBackKeyEvent = std::function<void()>;

  // Adds a handler; the id removes it again.
  int AddBackKeyHandler(OnBackKeyEvent handler);
  void RemoveBackKeyHandler(int id);

  std::vector<std::pair<int, OnBackKeyEvent>> onBackKeyEvent;

  void OnFrame() override;

 private:
  int nextId_ = 1;
};
