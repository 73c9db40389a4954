// MD5 digest as 32 lower-case hexadecimal digits.
#pragma once

#include <string>
#include <string_view>

namespace engine {
std::string Md5Hex(std::string_view bytes);
}
