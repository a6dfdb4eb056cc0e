#pragma once

// The hashes live in the base library, below the engine; the engine's code names them as its own.
#include "base/Sha256.h"

namespace engine {
using base::hmacSha256Hex;
using base::sha256Hex;
}  // namespace engine
