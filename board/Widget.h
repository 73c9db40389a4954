// Base of the board's moving parts (tiles and link segments). Each enabled
// part registers its step with the board's scaled-time callback list, so the
// board advances every part in one place, after input.
#pragma once

#include "engine/Math.h"
#include "engine/SceneObject.h"

class Widget : public engine::Component {
 public:
  engine::Vec2 mPos{0, 0};

  virtual void Clear(bool isRemove) { (void)isRemove; }
  virtual void InvokeUpdate(float tim) { (void)tim; }

  void OnShown() override;
  void OnHidden() override;

 private:
  bool registered_ = false;
};
