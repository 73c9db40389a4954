// The digest comes from libmd, the maintained system implementation; the web
// build has no libmd and takes the same digest from musl's (Md5Musl.c).
#include "engine/Md5.h"

#include <cstdint>

#ifdef __EMSCRIPTEN__
extern "C" void cindral_md5(const void* data, unsigned long size, unsigned char digest[16]);
#else
#include <md5.h>
#endif

namespace engine {

std::string Md5Hex(std::string_view bytes) {
  constexpr int kDigestLength = 16;
  uint8_t digest[kDigestLength];
#ifdef __EMSCRIPTEN__
  cindral_md5(bytes.data(), bytes.size(), digest);
#else
  static_assert(MD5_DIGEST_LENGTH == kDigestLength);
  MD5_CTX ctx;
  MD5Init(&ctx);
  MD5Update(&ctx, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  MD5Final(digest, &ctx);
#endif
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out(2 * kDigestLength, '0');
  for (int i = 0; i < kDigestLength; ++i) {
    out[static_cast<size_t>(2 * i)] = kHex[digest[i] >> 4];
    out[static_cast<size_t>(2 * i + 1)] = kHex[digest[i] & 15];
  }
  return out;
}

}  // namespace engine
