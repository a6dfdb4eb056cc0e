/*
 * Puts a clock hand's position into words by finding the clock panel above the object, matching
 * the object against its two hands and rounding the clockwise turn to an hour or minute.
 */
#include "panels/puzzles/WallClockWords.h"

#include <cmath>

#include "engine/Angles.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "foundation/Common_Valuable.h"
#include "panels/puzzles/WallClockOrganPanel.h"

std::string WallClockHandWords(const engine::GameObject& object) {
    const auto* clock = object.GetComponentInParent<WallClockOrganPanel>();
    if (!clock) return {};
    const bool hour = clock->hPin.get() == &object;
    if (!hour && clock->mPin.get() != &object) return {};
    // A hand's reading is its turn anticlockwise from twelve.
    const float clockwise = std::fmod(360 - engine::angles::LocalZ(*object.transform()), 360.0f);
    if (hour) {
        // An hour spans 30 degrees: 302.5 gives about 10.08, so 10. A turn of 350 rounds to 12,
        // which the remainder makes 0 and the next line turns back into 12.
        const int at = static_cast<int>(std::lround(clockwise / 30)) % 12;
        return Common_Valuable::GetTextByKeyWithNumber("ScreenName_HourHandAt", at == 0 ? 12 : at);
    }
    // A minute spans 6 degrees; 357 and above round to 60, which wraps to 0.
    return Common_Valuable::GetTextByKeyWithNumber("ScreenName_MinuteHandAt",
                                                   static_cast<int>(std::lround(clockwise / 6)) % 60);
}
