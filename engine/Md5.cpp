// The digest comes from libmd, the maintained system implementation. A web
// build supplies the same function from its own maintained implementation.
#include "engine/Md5.h"

#include <md5.h>

#include <cstdint>

namespace engine {

std::string Md5Hex(std::string_view bytes) {
  MD5_CTX ctx;
  MD5Init(&ctx);
  MD5Update(&ctx, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  uint8_t digest[MD5_DIGEST_LENGTH];
  MD5Final(digest, &ctx);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(2 * MD5_DIGEST_LENGTH, '0');
  for (int i = 0; i < MD5_DIGEST_LENGTH; ++i) {
    out[static_cast<size_t>(2 * i)] = kHex[digest[i] >> 4];
    out[static_cast<size_t>(2 * i + 1)] = kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace engine
