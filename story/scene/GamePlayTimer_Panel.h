#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Text;
}

// The small panel that shows the countdown's remaining time as minutes and seconds.
class GamePlayTimer_Panel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Text> Min, Sec;

    void Show() override;
    // `s` seconds left: s / 60 and s mod 60, each with at least two digits.
    void SetTimerText(int s);

    void reflect(engine::Reflector& r) override;
    // Closed once the whole tree is awake, unless a restored countdown opened it already.
    void Start() override {
        if (!IsOpen()) Close();
    }
};

ENGINE_REGISTER_COMPONENT(GamePlayTimer_Panel);
