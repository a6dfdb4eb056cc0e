#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "panels/puzzles/OrganPanel_Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

class ClipMillion_OrganPanel;

// A number button of the code panel: it only adds its number to the panel's trace.
class ClipMillionNumberButton_OrganObject : public OrganPanel_Object {
public:
    engine::Ref<ClipMillion_OrganPanel> par;
    int num = 0;

    void OrganPanelObjectButton_OnClick() override;
    void reflect(engine::Reflector& r) override;
};

// A code typed on the device's number pad into a field and checked by the enter key against the
// panel's key.
class ClipMillion_OrganPanel : public OrganPanel {
public:
    static constexpr int kEnterSound = 61;

    std::vector<engine::Ref<ClipMillionNumberButton_OrganObject>> NumberButton;
    engine::Ref<engine::Button> ExitButton, EnterButton;
    engine::Ref<engine::InputField> passwordfield;
    // The number buttons' digits; never compared.
    std::string ans;

    void Show() override {}
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void EnterButton_OnClick();
    void Check_Ans();
    void ExitButton_OnClick() { Close(); }
};

ENGINE_REGISTER_COMPONENT(ClipMillionNumberButton_OrganObject);
ENGINE_REGISTER_COMPONENT(ClipMillion_OrganPanel);
