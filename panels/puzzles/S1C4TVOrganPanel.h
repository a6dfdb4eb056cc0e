#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class RawImage;
class Texture;
}  // namespace engine

// A television whose knob steps through no channel and three channels. Each channel starts its chat
// part of chapter four (the scene it was made for), whatever chapter plays; no channel shows the noise
// and stops the music.
class S1C4TVOrganPanel : public OrganPanel {
public:
    static constexpr int kChatChapter = 4;
    static constexpr int kChannelParts[3] = {128, 129, 127};
    static constexpr std::size_t kTextures = 4;

    engine::Ref<engine::RawImage> TVImage_v2;
    engine::Ref<engine::Button> TVButton, ExitButton;
    std::vector<std::shared_ptr<engine::Texture>> TVTexture;
    engine::Ref<engine::GameObject> TV_snow;
    std::string ExitTrigger;
    int stage = 0;

    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

    // Public for the autoplay driver; these are the knob's and the exit button's actions.
    void TV_Button_OnClick();
    void Exit_Button_OnClick();

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(S1C4TVOrganPanel);
