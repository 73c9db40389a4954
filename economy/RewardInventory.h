// The power-up stocks: hint ("LightTip"), hammer ("RemoveTip") and undo
// ("UndoTip"), plain preference keys read and written in place. Every other
// component reaches them through `instance`; the scene creates the
// inventory before the loading screen starts and keeps it for the whole run.
//
// The setters do not flush the store: a new count becomes durable with the
// next flush by anyone, or the store's save when the app exits. Reading back
// in the same frame sees the new count at once.
#pragma once

#include "engine/SceneObject.h"

class RewardInventory : public engine::Component {
 public:
  // The last inventory created; cleared when that one is destroyed.
  static RewardInventory* instance;

  // Each reads 0 when its key is absent.
  int tipLightCount() const;
  void tipLightCount(int count);
  int tipRemoveCount() const;
  void tipRemoveCount(int count);
  int tipUndoCount() const;
  void tipUndoCount(int count);

  void OnCreated() override;
  void OnDestroyed() override;
};
