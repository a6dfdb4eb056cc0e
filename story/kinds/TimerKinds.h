#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

// The story trigger kind of the scene's countdown: 40. Takes the record's content text and returns
// false when the content is malformed (logged), which ends a trigger list that ran it.
struct TimerKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // seconds%list, or seconds%list%flag ("0" shows the timer panel). Seconds -1 stop the countdown
    // and run the list at once unless it is "-1"; other seconds start it with the list as its time-out.
    static bool SetTimer(std::string_view content);
};
