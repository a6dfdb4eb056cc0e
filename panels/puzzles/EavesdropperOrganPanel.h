#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "panels/puzzles/OrganPanel_Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class Image;
class Sprite;
}  // namespace engine
class EavesdropperOrganPanel;

// A wiring part of the bugging device: tapped with no wire held it picks up wire `define_id`; tapped
// with a wire held it takes that wire, which is right here when it is `correct_id`.
class EavesdropperOrganPanel_Object : public OrganPanel_Object {
public:
    engine::Ref<EavesdropperOrganPanel> EDOP;
    int define_id = -1;
    int correct_id = -1;

    void OrganPanelObjectButton_OnClick() override;
    void reflect(engine::Reflector& r) override;
};

// A bugging device: its three wires (0 red, 1 yellow, 2 blue) go to their places, then the SIM card
// goes in; its manual needs its item to open. It reports by the fixed ids "172" (wired), "50" (the
// manual without its item) and "139" (the card in).
class EavesdropperOrganPanel : public OrganPanel {
public:
    static constexpr const char* kWiredTrigger = "172";
    static constexpr const char* kManualRefusedTrigger = "50";
    static constexpr const char* kCardInTrigger = "139";

    std::vector<engine::Ref<OrganPanel_Object>> Wire_OPO;
    engine::Ref<OrganPanel_Object> SimCard_OPO, Open_InstuctionManual_OPO;
    std::vector<std::shared_ptr<engine::Sprite>> RedWireSprites, YellowWireSprites, BlueWireSprites;
    std::vector<engine::Ref<engine::Image>> WireImages;
    engine::Ref<engine::Image> Redlight;
    std::shared_ptr<engine::Sprite> ManualSprite, SimSprite;
    engine::Ref<UGUI_Panel_UI_Control> InstuctionManualMessageBox_Panel;
    engine::Ref<engine::Button> InstuctionManualMessageBox_Button;
    engine::Ref<engine::Button> btnExit;
    bool stage2 = false;
    std::vector<engine::Color> colors{engine::Color{1, 1, 1, 1}, engine::Color{0.5f, 0.5f, 0.5f, 1}};
    bool press = false;
    int press_id = -1;

    void Show() override;
    void CheckAns();
    void InstructionManualButton_OnClick();
    void SimCardOPO_OnClick();
    void InstuctinManualMessageBoxButton_OnClick();
    // Opens the manual's text; no control invokes it.
    void ShowInstructionMessage_OnClick();
    // The red, yellow or blue wire's pictures for 0, 1, 2; none otherwise.
    const std::vector<std::shared_ptr<engine::Sprite>>* GetWireSprite(int id) const;
    // The held wire lit as held.
    void SelectWire_Image();
    // The held wire laid at `position`, in its picture for that position.
    void newWire_Sprite(int position);
    void OrganExit() { Close(); }

    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void Tint(const engine::Ref<engine::Image>& image, int color) const;
    engine::Ref<engine::Image> HeldWireImage() const;
};

ENGINE_REGISTER_COMPONENT(EavesdropperOrganPanel_Object);
ENGINE_REGISTER_COMPONENT(EavesdropperOrganPanel);
