#pragma once

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class RectTransform;
}

// Fits a background to the width of a base rectangle and centres it, or shifts it up or down by
// half of what overflows the base's height.
class BackGround_Scale_Tool : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::RectTransform> BackGround_RectTransform;
    engine::Ref<engine::RectTransform> Base_RectTransform;
    float scale_rate = 0;
    float newposition_y = 0;

    void Start() override;
    void Scale_Content();
    // 1 shifts up, 2 down, anything else centres.
    void Change_Content_Position(int pos);

    void reflect(engine::Reflector& r) override;

private:
    // scale_rate from the two widths; false (logged) when either rectangle is missing or the
    // background has no width.
    bool Rate();
};

ENGINE_REGISTER_COMPONENT(BackGround_Scale_Tool);
