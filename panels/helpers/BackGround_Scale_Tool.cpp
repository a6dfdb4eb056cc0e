/*
 * Scales a background uniformly so that its width matches the base rectangle's, then places it
 * vertically. Start runs Scale_Content, which applies the factor from Rate and centres the result.
 * Change_Content_Position can also be called by itself: it works the factor out afresh but does
 * not set the scale.
 */
#include "panels/helpers/BackGround_Scale_Tool.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"

void BackGround_Scale_Tool::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("BackGround_RectTransform", BackGround_RectTransform);
    r("Base_RectTransform", Base_RectTransform);
    r("scale_rate", scale_rate);
    r("newposition_y", newposition_y);
}

void BackGround_Scale_Tool::Start() { Scale_Content(); }

bool BackGround_Scale_Tool::Rate() {
    if (!BackGround_RectTransform || !Base_RectTransform) {
        engine::Log::warning("BackGround_Scale_Tool: '" + gameObject()->path() +
                             "' lacks its background or base rectangle; the scale stays");
        return false;
    }
    const float width = BackGround_RectTransform->rect().width;
    if (width <= 0) {
        engine::Log::warning("BackGround_Scale_Tool: the background of '" + gameObject()->path() +
                             "' has no width; the scale stays");
        return false;
    }
    scale_rate = Base_RectTransform->rect().width / width;
    return true;
}

void BackGround_Scale_Tool::Scale_Content() {
    if (!BackGround_RectTransform || !Rate()) return;
    BackGround_RectTransform->setLocalScale({scale_rate, scale_rate, 1});
    Change_Content_Position(-1);
}

void BackGround_Scale_Tool::Change_Content_Position(int pos) {
    if (!Rate()) return;
    // A background of 1000 by 1500 on a base of 500 by 600 has a rate of 0.5 and a scaled height
    // of 750, so it overflows by 150 and shifts by 75 either way.
    const float overflow =
        BackGround_RectTransform->rect().height * scale_rate - Base_RectTransform->rect().height;
    // Centring puts the background at 0 but leaves newposition_y as it was.
    float y = 0;
    if (pos == 1) y = newposition_y = overflow * 0.5f;
    if (pos == 2) y = newposition_y = overflow * -0.5f;
    BackGround_RectTransform->setLocalPosition({0, y, BackGround_RectTransform->localPosition().z});
}
