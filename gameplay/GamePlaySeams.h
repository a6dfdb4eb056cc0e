#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Routine.h"

// What the gameplay host calls of panels and services that are not part of the game yet: the shop's
// price list.
// Whoever builds one wires its slot; a call into an unwired slot does nothing and says so in the log,
// so a missing piece shows instead of passing for play.
struct GamePlaySeams {
    static inline std::function<void()> requestStoreItemlist;

    static void RequestStoreItemlist();

    static void Reset();
};
