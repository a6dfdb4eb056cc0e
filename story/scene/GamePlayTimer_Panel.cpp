/*
 * Writes the countdown's remaining time into the two text fields, skipping a field that is not
 * set.
 */
#include "story/scene/GamePlayTimer_Panel.h"

#include <string>

#include "engine/Reflect.h"
#include "engine/ui/Text.h"

namespace {

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    return value >= 0 && value < 10 ? "0" + text : text;
}

}  // namespace

void GamePlayTimer_Panel::Show() {
    if (Min) Min->text = "00";
    if (Sec) Sec->text = "00";
}

void GamePlayTimer_Panel::SetTimerText(int s) {
    // 125 seconds give "02" and "05"; 600 give "10" and "00".
    if (Min) Min->text = TwoDigits(s / 60);
    if (Sec) Sec->text = TwoDigits(s % 60);
}

void GamePlayTimer_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("Min", Min);
    r("Sec", Sec);
}
