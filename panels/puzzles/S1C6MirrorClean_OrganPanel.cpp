/*
 * Turns the held pointer into holes in a mask texture and the time spent wiping into a timed
 * reveal. Update works out this frame's hole and moves the reveal on, LateUpdate renders the mask
 * camera while the close-up is open, and OnPostRender cuts the hole into its target. count has two
 * uses: wiping seconds up to 6, then a running clock up to the end at 12.
 */
#include "panels/puzzles/S1C6MirrorClean_OrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Animator.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "panels/puzzles/PuzzleReports.h"

std::vector<std::string> S1C6MirrorClean_OrganPanel::AuthoringProblems(std::span<const std::string>) const {
    std::vector<std::string> problems;
    // The panel has no field for its camera, so it searches for the mask cameras that point back
    // to it.
    for (const MaskCamera* mask : engine::FindObjectsOfType<MaskCamera>(true))
        if (mask->mirrorPanel.get() == this)
            for (const std::string& problem : mask->AuthoringProblems()) problems.push_back(problem);
    return problems;
}

std::vector<std::string> MaskCamera::AuthoringProblems() const {
    const std::string where = "mask camera '" + gameObject()->name + "': ";
    // Returns at once, since the next test reads the material.
    if (!EraserMaterial) return {where + "EraserMaterial is not set"};
    if (!EraserMaterial->mainTexture())
        return {where + "EraserMaterial '" + EraserMaterial->name + "' has no texture to wipe with"};
    return {};
}

void MaskCamera::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("EraserMaterial", EraserMaterial);
    r("blur", blur);
    r("cover", cover);
    r("scare", scare);
    r("mirrorImageClean", mirrorImageClean);
    r("imageSwitch", imageSwitch);
    r("middleTrigger", middleTrigger);
    r("endTrigger", endTrigger);
    r("mirrorPanel", mirrorPanel);
    r("maskTextureSize", maskTextureSize);
}

void MaskCamera::bindMethods(engine::MethodBinder& m) {
    engine::Behaviour::bindMethods(m);
    m("ZoomOutFace", &MaskCamera::ZoomOutFace);
}

engine::Camera* MaskCamera::OwnCamera() const { return gameObject()->GetComponent<engine::Camera>(); }

void MaskCamera::Start() {
    firstFrame = true;
    for (const std::string& problem : AuthoringProblems()) engine::Log::error(problem);
    // A target already set on the camera is kept. The size of the mask doesn't change how much a
    // hole covers, as CutHole works in fractions of the picture.
    if (engine::Camera* camera = OwnCamera(); camera && !camera->targetTexture)
        camera->targetTexture = std::make_shared<engine::RenderTexture>(static_cast<int>(maskTextureSize.x),
                                                                        static_cast<int>(maskTextureSize.y));
}

void MaskCamera::Update() {
    const float dt = engine::Time::deltaTime();
    // Forgets the last frame's hole, so nothing more is cut once the pointer is released.
    newHolePosition.reset();
    if (engine::Input::GetMouseButton(0)) {
        if (const engine::Camera* camera = engine::Camera::main()) {
            const engine::Vector3 p = camera->ScreenToWorldPoint(engine::Input::mousePosition());
            // Time counts while the pointer is held inside the mirror, whether it moves or not.
            if (kMirror.Contains(p.xy()) && count < kWipeSeconds) count += dt;
            // Cut also outside the mirror: the hole then lies off the mask or at its edge.
            newHolePosition = engine::Vector2{(p.x - kMirror.x) * kMaskWidth / kMirror.width,
                                              (p.y - kMirror.y) * kMaskHeight / kMirror.height};
        }
    }
    // From here count runs on without the pointer, until allclear shuts this branch for good.
    if (count >= kWipeSeconds && !allclear) {
        count += dt;
        PuzzleReports::SetShown(cover, false);
        // A full alpha of 1 is gone after four seconds, before the face shows.
        if (blur) blur->color.a -= kDirtFadePerSecond * dt;
        // count stays above the mark on later frames; clear is what limits the trigger to one
        // firing.
        if (count > kMiddleAt && !clear) {
            clear = true;
            PuzzleReports::Fire(middleTrigger);
        }
        if (count > kEndAt) {
            PuzzleReports::SetShown(scare, true);
            PuzzleReports::Fire(endTrigger);
            Invoke("ZoomOutFace", kFaceDelay);
            allclear = true;
        }
    } else if (allclear && !(imageSwitch && imageSwitch->enabled())) {
        // Reached once imageSwitch is absent or disabled; until then the face stays up. It repeats
        // every frame with the same values.
        if (blur) blur->setEnabled(false);
        if (mirrorImageClean) mirrorImageClean->setEnabled(false);
        PuzzleReports::SetShown(scare, false);
    }
}

void MaskCamera::LateUpdate() {
    if (!mirrorPanel || !mirrorPanel->IsOpen()) return;
    if (engine::Camera* camera = OwnCamera()) camera->Render();
}

void MaskCamera::OnPostRender() {
    // Cleared on the first render only, because clearing again would wipe out the holes cut so
    // far.
    if (firstFrame) {
        engine::GL::Clear(false, true, engine::Color::clear());
        firstFrame = false;
    }
    if (newHolePosition) CutHole(kMaskWidth, kMaskHeight, newHolePosition->x, newHolePosition->y);
}

void MaskCamera::CutHole(float imageSize_x, float imageSize_y, float imageLocalPosition_x,
                         float imageLocalPosition_y) {
    const auto brush = EraserMaterial ? EraserMaterial->mainTexture() : nullptr;
    if (!brush) return;  // refused by the chapter check; logged when the camera first ran
    // Brush size and position become fractions of the mask, to suit the 0 to 1 space of LoadOrtho.
    // A 160 by 120 brush at (800, 600) is 0.1 wide and high and starts at 0.45, so it is centred
    // on the point.
    const float width = static_cast<float>(brush->width()) / imageSize_x;
    const float height = static_cast<float>(brush->height()) / imageSize_y;
    const float x = (imageLocalPosition_x - brush->width() / 2.0f) / imageSize_x;
    const float y = (imageLocalPosition_y - brush->height() / 2.0f) / imageSize_y;
    for (int pass = 0; pass < EraserMaterial->passCount(); ++pass) {
        if (!EraserMaterial->SetPass(pass)) continue;
        engine::GL::PushMatrix();
        engine::GL::LoadOrtho();
        engine::GL::Begin(engine::GL::QUADS);
        engine::GL::Color(engine::Color::white());
        // Each texture corner goes with the same corner of the quad, which keeps the brush upright
        // and unmirrored.
        engine::GL::TexCoord2(0, 0);
        engine::GL::Vertex3(x, y, 0);
        engine::GL::TexCoord2(0, 1);
        engine::GL::Vertex3(x, y + height, 0);
        engine::GL::TexCoord2(1, 1);
        engine::GL::Vertex3(x + width, y + height, 0);
        engine::GL::TexCoord2(1, 0);
        engine::GL::Vertex3(x + width, y, 0);
        engine::GL::End();
        engine::GL::PopMatrix();
    }
}

void MaskCamera::ZoomOutFace() {
    if (!scare) return;
    // The animator has to be disabled beforehand for the delay after the face appears to have any
    // effect.
    if (auto* animator = scare->GetComponent<engine::Animator>()) animator->setEnabled(true);
}
