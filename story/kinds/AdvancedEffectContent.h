#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Math.h"

// The contents of the advanced camera effects (story kind 36), fields separated by "_". A reader
// gives none, logged, when a field is missing or a whole number is malformed: the kind reads a
// content whole before it starts anything, and the effect reads it again to run.
namespace AdvancedEffectContent {

struct DayNight {
    std::string start;
    float target, duration;
    std::string after;
    int sprite;
};
struct Background {
    int mode;
    float in;
    std::string middle;
    float out;
    std::string after;
};
struct Bloody {
    int sprite;
    float min, max, duration;
};
struct TwirlTo {
    int angle;
    engine::Vector2 radius{0.3f, 0.3f}, center{0.5f, 0.5f};
};

std::optional<DayNight> ReadDayNight(std::string_view content);
std::optional<Background> ReadBackground(std::string_view content);
std::optional<Bloody> ReadBloody(std::string_view content);
std::optional<TwirlTo> ReadTwirl(std::string_view content);

// Whether `content` is whole for advanced effect `effectID` (1 to 4; other numbers pass).
bool IsValid(int effectID, std::string_view content);

}  // namespace AdvancedEffectContent
