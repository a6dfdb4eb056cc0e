#pragma once

// The log lives in the base library, below the engine; the engine's code names it as its own.
#include "base/Log.h"

namespace engine {
using base::Log;
using base::LogLevel;
using base::LogLine;
using base::toString;
}  // namespace engine
