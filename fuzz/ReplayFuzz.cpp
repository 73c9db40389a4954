// A replay, as the leaderboard service will take it from an upload and the
// game from its data folder. Whatever the text holds, the parser must
// refuse it or give a replay whose text form reads back as the same
// replay, and playing that again must end at its end or at its first
// illegal move, without a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "board/model/Replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  model::ReplayError error;
  const std::optional<model::Replay> replay = model::ParseReplay(text, &error);
  if (!replay) {
    if (error.token == 0 || error.reason.empty()) std::abort();
    return 0;
  }
  const std::optional<model::Replay> again = model::ParseReplay(replay->ToText());
  if (!again || !(*again == *replay)) std::abort();
  const model::Verification v = model::VerifyReplay(*replay);
  if (v.failedMove > replay->moves.size()) std::abort();
  return 0;
}
