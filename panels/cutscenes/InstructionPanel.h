#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class Text;
}

// A still page of instructions: a title and lines, looked up by key when the panel first runs.
// Playing it only moves the counter from 1 to 2.
class InstructionPanel : public AnimationPanel {
public:
    std::string titleKey;
    std::vector<std::string> textKey;
    engine::Ref<engine::Text> instructionTitle;
    // Text i shows textKey[i]; texts beyond the keys keep what the scene gives them.
    std::vector<engine::Ref<engine::Text>> instructions;

    engine::Routine PlayFull() override;
    std::vector<std::string> AuthoringProblems() const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(InstructionPanel);
