#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class BlurOptimized;
}

// A camera blur behind open panels: it fades in while any panel is open and out once the last one
// has closed. Nothing in the game sets the shared instance or tells it of panels.
class ATP_PanelControlCenter : public engine::Behaviour {
public:
    static inline ATP_PanelControlCenter* instance = nullptr;

    engine::Ref<engine::BlurOptimized> cameraBlur;
    float fadeSeconds = 0.3f;
    float openBlurSize = 3.0f;

    void PanelOpened() { ++openPanels_; }
    void PanelClosed() {
        if (openPanels_ > 0) --openPanels_;
    }
    int OpenPanels() const { return openPanels_; }
    // 0 with no blur, 1 with the whole blur.
    float BlurLevel() const { return level_; }

    void reflect(engine::Reflector& r) override;

private:
    void Update() override;

    int openPanels_ = 0;
    float level_ = 0;
};

// The home scene's script that hands the panel blur controller its camera blur.
class ScriptManager_Home : public engine::Behaviour {
public:
    engine::Ref<engine::BlurOptimized> cameraBlur;

    void Start() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(ATP_PanelControlCenter);
ENGINE_REGISTER_COMPONENT(ScriptManager_Home);
