#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Routine.h"

// What the gameplay host calls of panels and services that are not part of the game yet: the hint
// memo (its chapter-start initiation and the revive mode an ending puts it in), the shop's price list.
// Whoever builds one wires its slot; a call into an unwired slot does nothing and says so in the log,
// so a missing piece shows instead of passing for play.
struct GamePlaySeams {
    static inline std::function<void()> tipPanelInitiation;
    static inline std::function<void()> requestStoreItemlist;
    static inline std::function<void(bool)> setReviveMode;

    static void TipPanelInitiation();
    static void RequestStoreItemlist();
    // Season2TipsPanel.SetReviveMode: the memo's next initiation keeps the tips already opened.
    static void SetReviveMode(bool revive);

    static void Reset();
};
