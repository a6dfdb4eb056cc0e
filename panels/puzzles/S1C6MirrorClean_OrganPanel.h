#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/render/Camera.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class GameObject;
class Image;
class Material;
class SpriteRenderer;
}  // namespace engine

// The dirty mirror's close-up; the wiping is its mask camera's.
class S1C6MirrorClean_OrganPanel : public OrganPanel {
public:
    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
};

// Wipes the mirror: where the pointer is held its brush cuts holes into a mask the camera keeps from
// frame to frame. Six seconds of wiping inside the mirror complete it; then the dirt fades, two
// seconds later the middle trigger fires, and six seconds after completion the face shows with the
// end trigger and starts its animation half a second later.
class MaskCamera : public engine::Behaviour, public engine::PostRenderHandler {
public:
    // The mirror in world units, and the mask the hole positions are reckoned in.
    static constexpr engine::Rect kMirror{-8, -6, 16, 12};
    static constexpr float kMaskWidth = 1600, kMaskHeight = 1200;
    static constexpr float kWipeSeconds = 6, kMiddleAt = 8, kEndAt = 12, kFaceDelay = 0.5f;
    static constexpr float kDirtFadePerSecond = 0.25f;

    std::shared_ptr<engine::Material> EraserMaterial;
    float count = 0;
    bool allclear = false, clear = false;
    engine::Ref<engine::SpriteRenderer> blur;
    engine::Ref<engine::GameObject> cover, scare;
    engine::Ref<engine::SpriteRenderer> mirrorImageClean;
    engine::Ref<engine::Image> imageSwitch;
    std::string middleTrigger, endTrigger;
    bool firstFrame = false;
    std::optional<engine::Vector2> newHolePosition;
    // The close-up whose opening has the camera draw a frame each frame (the engine draws none itself),
    // and the size of the mask it draws into when the camera has no target of its own.
    engine::Ref<OrganPanel> mirrorPanel;
    engine::Vector2 maskTextureSize{160, 120};

    // What is set wrong for the wiping, each naming the field.
    std::vector<std::string> AuthoringProblems() const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnPostRender() override;
    void bindMethods(engine::MethodBinder& m) override;
    void reflect(engine::Reflector& r) override;

private:
    void CutHole(float imageSize_x, float imageSize_y, float imageLocalPosition_x,
                 float imageLocalPosition_y);
    void ZoomOutFace();
    engine::Camera* OwnCamera() const;
};

ENGINE_REGISTER_COMPONENT(S1C6MirrorClean_OrganPanel);
ENGINE_REGISTER_COMPONENT(MaskCamera);
