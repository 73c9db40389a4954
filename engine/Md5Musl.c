/* The web build's MD5: the one of musl, the C library that Debian's
 * emscripten ships in source. Its functions are static in musl's crypt
 * source, so that source is compiled here once more and one entry is added.
 * The desktop builds use libmd instead (Md5.cpp). */
#define __crypt_md5 cindral_musl_crypt_md5_unused
#include "crypt_md5.c"

void cindral_md5(const void* data, unsigned long size, unsigned char digest[16]);

void cindral_md5(const void* data, unsigned long size, unsigned char digest[16]) {
  struct md5 state;
  md5_init(&state);
  md5_update(&state, data, size);
  md5_sum(&state, digest);
}
