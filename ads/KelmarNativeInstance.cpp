/*
 * Forwards reports to subscribers and uses a static flag to keep one instance at a time.
 */
#include "ads/KelmarNativeInstance.h"

bool KelmarNativeInstance::alreadyCreate = false;

void KelmarNativeInstance::NativeCallback(int type, const std::string& msg) {
  mCallBack(type, msg);
}

void KelmarNativeInstance::OnCreated() {
  if (alreadyCreate) {
    duplicate_ = true;
    SetEnabled(false);
    Object()->Destroy();
    return;
  }
  alreadyCreate = true;
}

void KelmarNativeInstance::OnDestroyed() {
  // A duplicate must leave the flag set for the first instance.
  if (!duplicate_) alreadyCreate = false;
}
