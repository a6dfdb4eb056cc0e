/*
 * Maps points between screen, viewport and world space for an orthographic view, and draws a frame
 * on request. Both mappings take their size from the target texture if one is set, otherwise from
 * the screen. A frame goes through clearing, image effects and post-render handlers in that order,
 * so handlers draw over the finished effects.
 */
#include "engine/render/Camera.h"

#include "engine/ComponentCast.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/render/CameraList.h"
#include "engine/render/ImageEffect.h"
#include "engine/render/Screen.h"

namespace engine {

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (auto* c : FindObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

Camera* Camera::main() {
    // The list is made when a camera first goes live, so it can be null here.
    CameraList* list = Engine::current().findSubsystem<CameraList>();
    if (!list) return nullptr;
    Camera* found = nullptr;
    for (Camera* c : list->cameras()) {
        if (!c->isActiveAndEnabled() || !c->gameObject()->CompareTag("MainCamera")) continue;
        // The list is in order of enabling, not tree order, so the tree is walked only when a
        // second match turns up.
        if (found) {
            // Several: the first in tree order, as a walk of the tree finds it.
            for (auto* first : allCameras())
                if (first->gameObject()->CompareTag("MainCamera")) return first;
        }
        found = c;
    }
    return found;
}

void Camera::liveChanged(Engine& engine, bool live) { CameraList::Track(engine, *this, live); }

int Camera::pixelWidth() const { return targetTexture ? targetTexture->width() : Screen::width(); }
int Camera::pixelHeight() const { return targetTexture ? targetTexture->height() : Screen::height(); }
float Camera::aspect() const {
    return pixelHeight() > 0 ? static_cast<float>(pixelWidth()) / pixelHeight() : 1.0f;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / pixelWidth(), s.y / pixelHeight(), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Vector3 eye = transform()->position();
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // Viewport 0.5 is the eye's own position. With size 5 and aspect 2, viewport x 1 lies 10 units
    // right of the eye; z is an offset from the eye.
    return {eye.x + (v.x - 0.5f) * 2 * halfW, eye.y + (v.y - 0.5f) * 2 * halfH, eye.z + v.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    const Vector3 eye = transform()->position();
    const float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // A zero extent yields 0 instead of dividing by zero.
    return {halfW > 0 ? (w.x - eye.x) / (2 * halfW) + 0.5f : 0,
            halfH > 0 ? (w.y - eye.y) / (2 * halfH) + 0.5f : 0, w.z - eye.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    const Vector3 v = WorldToViewportPoint(w);
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

RenderTexture& Camera::Render() {
    ++renders_;
    RenderTexture* out = targetTexture.get();
    if (!out) {
        // Remade only when the screen size changes, which also drops the picture kept for
        // ClearFlags::Nothing and ends the life of the texture an earlier call returned.
        if (!screen_ || screen_->width() != Screen::width() || screen_->height() != Screen::height())
            screen_ = std::make_shared<RenderTexture>(Screen::width(), Screen::height());
        out = screen_.get();
    }
    std::vector<ImageEffect*> effects;
    std::vector<PostRenderHandler*> post;
    for (auto* b : gameObject()->GetComponents<Behaviour>()) {
        if (!b->isActiveAndEnabled()) continue;
        if (auto* e = component_cast<ImageEffect>(b)) effects.push_back(e);
        if (auto* p = component_cast<PostRenderHandler>(b)) post.push_back(p);
    }
    const bool keepsTarget = clearFlags == ClearFlags::Nothing;
    if (effects.empty()) {
        if (!keepsTarget) out->pixels().fill(backgroundColor);
    } else {
        // Effects read from a separate frame while the result goes to the target. With Nothing,
        // the earlier picture is copied in first so that it passes through the effects again.
        auto frame = RenderTexture::GetTemporary(out->width(), out->height());
        if (keepsTarget)
            frame->pixels() = out->pixels();
        else
            frame->pixels().fill(backgroundColor);
        RunImageEffects(effects, *frame, *out);
        RenderTexture::ReleaseTemporary(frame);
    }
    // Handlers draw into whatever target is active, so this one is set for them and the caller's
    // is put back afterwards.
    RenderTexture* previous = RenderTexture::active;
    RenderTexture::active = out;
    for (auto* p : post) p->OnPostRender();
    RenderTexture::active = previous;
    return *out;
}

void Camera::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("orthographicSize", orthographicSize);
    r("orthographic", orthographic);
    r("fieldOfView", fieldOfView);
    r("depth", depth);
    r("backgroundColor", backgroundColor);
    r("clearFlags", clearFlags);
}

}  // namespace engine
