#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Camera;

// The root of a user interface. A root canvas covers the screen: its rectangle is the screen in
// canvas units (the screen divided by the scale factor of its CanvasScaler). An overlay canvas
// (or a camera canvas without a camera) lies in screen pixels; a camera canvas lies in its
// camera's view, planeDistance in front of it, so the camera's screen/world conversion maps
// pointer positions onto it. Canvases draw in sortingOrder; a nested canvas keeps its parent's
// order unless it overrides sorting.
class Canvas : public Behaviour {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    Ref<Camera> worldCamera;
    float planeDistance = 100;

    // The camera whose view this canvas's root lies in; null for screen pixels.
    Camera* eventCamera();
    // A screen point in the world space of this canvas's root, and back.
    Vector2 ScreenToCanvasWorld(Vector2 screen);
    Vector2 CanvasWorldToScreen(Vector3 world);

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // The order this canvas draws in (its own when root or overriding, else its parent canvas's).
    int effectiveSortingOrder() const;
    float scaleFactor() const { return scaleFactor_; }

    // Places and sizes a root canvas over the screen (the frame loop does this each frame).
    void FitToScreen();

    void reflect(Reflector& r) override;
    void OnEnable() override;

protected:
    void liveChanged(Engine& engine, bool live) override;

private:
    float scaleFactor_ = 1;
};

// How a root canvas scales with the screen.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;
    float referencePixelsPerUnit = 100;

    // The factor for a screen of that size.
    float ScaleFor(float screenWidth, float screenHeight) const;
    void reflect(Reflector& r) override;
};

// Fades and locks a subtree: alpha multiplies what it shows, interactable false disables its
// controls, blocksRaycasts false lets the pointer through it. Groups nest (the nearest group with
// ignoreParentGroups stops the chain).
class CanvasGroup : public Behaviour {
public:
    // Kept within 0..1 whatever is set.
    float alpha() const { return alpha_; }
    void setAlpha(float value);
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
    void reflect(Reflector& r) override;

private:
    float alpha_ = 1;
};

namespace ui {
// The combined effect of the groups above (and on) `object`.
bool groupsAllowInteraction(const GameObject& object);
bool groupsBlockRaycasts(const GameObject& object);
float groupAlpha(const GameObject& object);
}  // namespace ui

ENGINE_REGISTER_COMPONENT(Canvas);
ENGINE_REGISTER_COMPONENT(CanvasScaler);
ENGINE_REGISTER_COMPONENT(CanvasGroup);

}  // namespace engine
