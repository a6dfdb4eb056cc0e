#pragma once

#include <cstdint>
#include <memory>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/render/Material.h"

namespace engine {

class Canvas;
class RectTransform;

// Base of the controls that show something (pictures, raw pictures, texts). It holds state only;
// with raycastTarget set, its rectangle catches the pointer (see EventSystem). UI objects carry a
// RectTransform (templates give them one; code calls GameObject::UseRectTransform).
class Graphic : public Behaviour {
public:
    Color color = Color::white();
    std::shared_ptr<Material> material;
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) this object.
    Canvas* canvas() const;
    // Asks the control to rebuild what it shows before the next frame is drawn.
    void SetVerticesDirty() { dirty_ = true; }
    void SetAllDirty() { dirty_ = true; }

    void reflect(Reflector& r) override;
    void OnEnable() override;

protected:
    // Joins the pointer's raycast candidates while live.
    void liveChanged(Engine& engine, bool live) override;

    bool dirty_ = true;

private:
    // The canvas found at a tree version (versions start above 0).
    mutable Canvas* canvas_ = nullptr;
    mutable std::uint64_t canvasAt_ = 0;
};

}  // namespace engine
