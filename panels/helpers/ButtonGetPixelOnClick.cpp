/*
 * Turns a button click into a texel lookup on the selected object's picture. Start binds the
 * button; ButtonOnClick asks the event system for the selected object, follows it to its sprite's
 * texture, maps the pointer to texel coordinates and logs whether the alpha found there reaches
 * 0.7.
 */
#include "panels/helpers/ButtonGetPixelOnClick.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "panels/helpers/OwnButton.h"

namespace {

std::string Channels(engine::Color c) {
    char text[64];
    std::snprintf(text, sizeof text, "RGBA(%.2f, %.2f, %.2f, %.2f)", c.r, c.g, c.b, c.a);
    return text;
}

}  // namespace

void ButtonGetPixelOnClick::reflect(engine::Reflector& r) {
    r("fixed_x", fixed_x);
    r("fixed_y", fixed_y);
    r("GetColor", GetColor);
    r("imageColor", imageColor);
}

void ButtonGetPixelOnClick::Start() { BindOwnButton(*this, &ButtonGetPixelOnClick::ButtonOnClick); }

void ButtonGetPixelOnClick::ButtonOnClick() {
    auto* events = engine::EventSystem::current();
    hitUIObject = events ? events->currentSelectedGameObject() : nullptr;
    const auto* picture = hitUIObject ? hitUIObject->GetComponent<engine::Image>() : nullptr;
    const engine::Sprite* sprite = picture ? picture->sprite.get() : nullptr;
    // A missing link anywhere in the chain gives null, and so does a texture that is not a
    // Texture2D, so the single test below covers all these cases.
    const auto* texture = sprite ? dynamic_cast<const engine::Texture2D*>(sprite->texture().get()) : nullptr;
    if (!texture) {
        engine::Log::info("not onclick: the clicked object has no picture with a readable texture");
        return;
    }
    sp_size_x = static_cast<float>(texture->width());
    sp_size_y = static_cast<float>(texture->height());
    screenwight = static_cast<float>(engine::Screen::width());
    screenheight = static_cast<float>(engine::Screen::height());
    const engine::Vector3 pointer = engine::Input::mousePosition();
    // Compares the screen's shape with the fixed one. With the default 16:9 values a 2160 by 1080
    // screen gives rx = 1.125 and ry = 0.889, so x is stretched below and y is not.
    const float rx = (screenwight / screenheight) / fixed_x;
    const float ry = (screenheight / screenwight) / fixed_y;
    screen_resolution_x = rx;
    screen_resolution_y = ry;
    // Pointer and centre are expressed in a 1920 by 1080 space and must be stretched together. On
    // a 2160 by 1080 screen a pointer at x = 1080 maps to 960, then to 1080 after the stretch; the
    // centre becomes 1080 too, so their offset stays 0.
    float centre_x = 960, centre_y = 540;
    mouse_x = pointer.x * 1920 / screenwight;
    mouse_y = pointer.y * 1080 / screenheight;
    if (rx > 1) {
        mouse_x *= rx;
        centre_x *= rx;
    }
    if (ry > 1) {
        mouse_y *= ry;
        centre_y *= ry;
    }
    const engine::Vector3 local = hitUIObject->transform()->localPosition();
    hiO_position_x = local.x + centre_x;
    hiO_position_y = local.y + centre_y;
    // Adding half the texture size moves the origin from the picture's middle to its corner.
    // Rounding down matters at the edge: -0.3 becomes -1 and is rejected below, whereas a bare
    // cast would turn it into column 0.
    x = static_cast<int>(std::floor(mouse_x - hiO_position_x + sp_size_x * 0.5f));
    y = static_cast<int>(std::floor(mouse_y - hiO_position_y + sp_size_y * 0.5f));
    if (!texture->pixels().contains(x, y)) {
        engine::Log::info("not onclick: (" + std::to_string(x) + ", " + std::to_string(y) +
                          ") lies outside the picture's texture");
        return;
    }
    imageColor = GetColor = texture->GetPixel(x, y);
    if (GetColor.a >= 0.7f)
        engine::Log::info("onclick:have color: " + Channels(GetColor));
    else
        engine::Log::info("not onclick: not colorpixel :" + Channels(GetColor));
}
