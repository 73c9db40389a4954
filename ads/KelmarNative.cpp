/*
 * Supplies inert default bodies, leaving NativeCallback for a derived channel to define.
 */
#include "ads/KelmarNative.h"

std::string KelmarNative::invokeNative(int /*type*/, const std::string& /*msg*/) {
  return {};
}

void KelmarNative::invokeNativeCallback(const std::string& /*msg*/) {}
