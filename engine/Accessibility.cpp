/*
 * Keeps three process-wide switches in atomics, beside a counter that tells views when to redo
 * their look.
 */
#include "engine/Accessibility.h"

#include <atomic>

namespace engine::access {
namespace {
std::atomic<bool> reduceMotion{false}, tileMarks{false}, largeText{false};
std::atomic<uint64_t> version{0};

void Set(std::atomic<bool>& flag, bool on) {
  // The exchange returns the previous value, so setting a switch to what it already is leaves the
  // version alone.
  if (flag.exchange(on) != on) ++version;
}
}  // namespace

bool ReduceMotion() { return reduceMotion; }
void SetReduceMotion(bool on) { Set(reduceMotion, on); }
bool TileMarks() { return tileMarks; }
void SetTileMarks(bool on) { Set(tileMarks, on); }
bool LargeText() { return largeText; }
void SetLargeText(bool on) { Set(largeText, on); }
float TextScale() { return largeText ? kLargeTextScale : 1.f; }
uint64_t Version() { return version; }

}  // namespace engine::access
