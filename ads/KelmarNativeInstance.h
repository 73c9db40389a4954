// The scene's services channel: hands the native side's results to the
// subscribers of `mCallBack` (the same subscription pattern as the ads
// channel). One instance lives for the whole run; a later copy removes itself.
#pragma once

#include <string>

#include "ads/KelmarNative.h"
#include "engine/Multicast.h"

class KelmarNativeInstance : public KelmarNative {
 public:
  using CallBack = engine::Multicast<int, const std::string&>;

  CallBack mCallBack;
  // An instance lives in this process; cleared when it is destroyed.
  static bool alreadyCreate;

  // Calls every subscriber with (type, msg).
  void NativeCallback(int type, const std::string& msg) override;

  bool Duplicate() const { return duplicate_; }

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  bool duplicate_ = false;
};
