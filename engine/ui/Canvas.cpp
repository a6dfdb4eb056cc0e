#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    const GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() {
    Canvas* c = this;
    while (!c->isRootCanvas()) c = c->gameObject()->parent()->GetComponentInParent<Canvas>();
    return c;
}

int Canvas::effectiveSortingOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    return gameObject()->parent()->GetComponentInParent<Canvas>()->effectiveSortingOrder();
}

Camera* Canvas::eventCamera() {
    Canvas* root = rootCanvas();
    if (root->renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    return root->worldCamera.get();
}

Vector2 Canvas::ScreenToCanvasWorld(Vector2 screen) {
    Camera* cam = eventCamera();
    return cam ? cam->ScreenToWorldPoint(Vector3(screen)).xy() : screen;
}

Vector2 Canvas::CanvasWorldToScreen(Vector3 world) {
    Camera* cam = eventCamera();
    return cam ? cam->WorldToScreenPoint(world).xy() : world.xy();
}

void Canvas::FitToScreen() {
    if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
    auto* rt = gameObject()->rectTransform();
    if (!rt) rt = gameObject()->UseRectTransform();
    Camera* cam = eventCamera();
    const float w = static_cast<float>(cam ? cam->pixelWidth() : Screen::width());
    const float h = static_cast<float>(cam ? cam->pixelHeight() : Screen::height());
    const auto* scaler = GetComponent<CanvasScaler>();
    scaleFactor_ = scaler && scaler->isActiveAndEnabled() ? scaler->ScaleFor(w, h) : 1.0f;
    // World units per screen pixel: 1 on the screen, the camera's view height over the screen's in a camera.
    const float unit = cam && h > 0 ? 2 * cam->orthographicSize / h : 1.0f;
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({0, 0});
    rt->setPivot({0.5f, 0.5f});
    rt->setSizeDelta({w / scaleFactor_, h / scaleFactor_});
    rt->setLocalScale({scaleFactor_ * unit, scaleFactor_ * unit, 1});
    if (cam) {
        const Vector3 eye = cam->transform()->position();
        rt->setPosition({eye.x, eye.y, eye.z + planeDistance});
    } else {
        rt->setPosition({w / 2, h / 2, 0});
    }
}

void Canvas::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("renderMode", renderMode);
    r("sortingOrder", sortingOrder);
    r("overrideSorting", overrideSorting);
    r("worldCamera", worldCamera);
    r("planeDistance", planeDistance);
}

void Canvas::liveChanged(Engine& engine, bool live) {
    UiSystem::Track(engine, *this, UiSystem::Pass::Canvas, live);
}

void Canvas::OnEnable() {
    UiSystem::ensure();
    FitToScreen();
}

float CanvasScaler::ScaleFor(float screenWidth, float screenHeight) const {
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize: return scaleFactor;
        case ScaleMode::ConstantPhysicalSize: return 1.0f;
        case ScaleMode::ScaleWithScreenSize: break;
    }
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    const float wx = screenWidth / referenceResolution.x;
    const float hy = screenHeight / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(wx, hy);
        case ScreenMatchMode::Shrink: return std::max(wx, hy);
        case ScreenMatchMode::MatchWidthOrHeight: break;
    }
    // Blends in log space so matching halfway treats doubling and halving alike.
    const float logW = std::log2(wx), logH = std::log2(hy);
    return std::exp2(logW + (logH - logW) * matchWidthOrHeight);
}

void CanvasScaler::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("uiScaleMode", uiScaleMode);
    r("referenceResolution", referenceResolution);
    r("screenMatchMode", screenMatchMode);
    r("matchWidthOrHeight", matchWidthOrHeight);
    r("scaleFactor", scaleFactor);
    r("referencePixelsPerUnit", referencePixelsPerUnit);
}

void CanvasGroup::setAlpha(float value) { alpha_ = std::clamp(value, 0.0f, 1.0f); }

void CanvasGroup::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("alpha", alpha_);
    alpha_ = std::clamp(alpha_, 0.0f, 1.0f);
    r("interactable", interactable);
    r("blocksRaycasts", blocksRaycasts);
    r("ignoreParentGroups", ignoreParentGroups);
}

namespace ui {
namespace {

template <class Fn>
void forGroups(const GameObject& object, Fn fn) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (auto* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            fn(*g);
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

bool groupsAllowInteraction(const GameObject& object) {
    bool ok = true;
    forGroups(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool groupsBlockRaycasts(const GameObject& object) {
    bool ok = true;
    forGroups(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

float groupAlpha(const GameObject& object) {
    float a = 1;
    forGroups(object, [&](const CanvasGroup& g) { a *= g.alpha(); });
    return a;
}

}  // namespace ui
}  // namespace engine
