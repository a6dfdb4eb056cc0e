#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/render/RenderTexture.h"

namespace engine {

// Behaviours on a camera's object that draw after the camera has drawn a frame.
class PostRenderHandler {
public:
    virtual ~PostRenderHandler() = default;
    virtual void OnPostRender() = 0;
};

// An orthographic camera looking down -z from its position: the screen's height spans
// 2 × orthographicSize world units. Frames are drawn only when Render is called (the headless
// engine draws nothing by itself): the camera clears a frame to its background, runs the image
// effects on its object (enabled behaviours implementing ImageEffect, in component order) into
// its target, then calls its post-render handlers with that target active.
class Camera : public Behaviour {
public:
    float orthographicSize = 5;
    bool orthographic = true;
    float fieldOfView = 60;
    float depth = 0;
    Color backgroundColor{0, 0, 0, 1};
    // What a frame starts from: SolidColor fills the target with the background; Nothing keeps what
    // the earlier frames left in it, so what the post-render handlers draw adds up frame by frame.
    enum class ClearFlags { SolidColor, Nothing };
    ClearFlags clearFlags = ClearFlags::SolidColor;
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera" (in tree order); null when none.
    static Camera* main();
    static std::vector<Camera*> allCameras();

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;

    // Draws one frame; returns what was drawn into (the target texture, or the camera's screen).
    RenderTexture& Render();
    int renderCount() const { return renders_; }

    void reflect(Reflector& r) override;

protected:
    void liveChanged(Engine& engine, bool live) override;

private:
    std::shared_ptr<RenderTexture> screen_;
    int renders_ = 0;
};

ENGINE_REGISTER_COMPONENT(Camera);

}  // namespace engine
