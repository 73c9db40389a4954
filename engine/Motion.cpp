/*
 * A file-local bool backs both functions; setting it notifies nobody.
 */
#include "engine/Motion.h"

namespace engine::motion {

namespace {
bool reduced = false;
}  // namespace

bool Reduced() { return reduced; }
void SetReduced(bool r) { reduced = r; }

}  // namespace engine::motion
