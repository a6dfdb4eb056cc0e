#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Sha256.h"

namespace server {

// Secrets are stored only as their SHA-256.
using base::sha256Hex;

// A fresh secret of `length` characters from [0-9a-zA-Z], drawn from the system's random source.
// The alphabet holds none of the protocol's separators, so it travels in any text field.
std::string randomToken(std::size_t length);

// A random whole number in [low, high], from the system's random source.
std::int64_t randomBetween(std::int64_t low, std::int64_t high);

using base::hmacSha256Hex;

// Compares without an early exit, so the time taken does not tell how much matched.
bool equalConstantTime(std::string_view a, std::string_view b);

}  // namespace server
