#pragma once

#include <string>
#include <string_view>

namespace base {

// SHA-256 of the bytes, as 64 lower-case hex digits.
std::string sha256Hex(std::string_view bytes);

// HMAC-SHA256 of `message` under `key`, as 64 lower-case hex digits.
std::string hmacSha256Hex(std::string_view key, std::string_view message);

}  // namespace base
