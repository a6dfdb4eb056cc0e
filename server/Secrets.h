#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// SHA-256 of the bytes, as 64 lower-case hex digits. Secrets are stored only in this form.
std::string sha256Hex(std::string_view bytes);

// A fresh secret of `length` characters from [0-9a-zA-Z], drawn from the system's random source.
// The alphabet holds none of the protocol's separators, so it travels in any text field.
std::string randomToken(std::size_t length);

// A random whole number in [low, high], from the system's random source.
std::int64_t randomBetween(std::int64_t low, std::int64_t high);

// HMAC-SHA256 of `message` under `key`, as 64 lower-case hex digits.
std::string hmacSha256Hex(std::string_view key, std::string_view message);

// Compares without an early exit, so the time taken does not tell how much matched.
bool equalConstantTime(std::string_view a, std::string_view b);

}  // namespace server
