/*
 * Gives graphics their rectangle, their canvas and their common reflected fields, and enters them
 * as raycast candidates while live. The canvas search is cached against the engine's tree version.
 */
#include "engine/ui/Graphic.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    return gameObject() ? gameObject()->rectTransform() : nullptr;
}

Canvas* Graphic::canvas() const {
    const std::uint64_t version = Engine::current().treeVersion();
    // A null result is cached as well, so an object outside a canvas searches again only after the
    // tree version changes.
    if (canvasAt_ != version) {
        canvas_ = GetComponentInParent<Canvas>();
        canvasAt_ = version;
    }
    return canvas_;
}

void Graphic::reflect(Reflector& r) {
    Behaviour::reflect(r);
    r("color", color);
    r("raycastTarget", raycastTarget);
    r("material", material);
}

void Graphic::liveChanged(Engine& engine, bool live) {
    UiSystem::Track(engine, *this, UiSystem::Pass::Raycast, live);
}

void Graphic::OnEnable() {
    UiSystem::ensure();
    dirty_ = true;
}

}  // namespace engine
