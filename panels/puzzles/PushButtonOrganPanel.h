#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

class PushButtonOrganPanel;

// One lamp of the grid: on or off, coloured to match.
class PushButtonOrgan_Object : public engine::Behaviour {
public:
    engine::Ref<PushButtonOrganPanel> main;
    bool startenable = false;
    bool enable = false;
    engine::Ref<engine::Button> Object_Button;
    engine::Ref<engine::Image> Object_Button_BackGround;
    engine::Color Enable_Color{1, 0, 0, 1};
    engine::Color NotEnable_Color{1, 1, 1, 1};

    // Starts as set up: on when it starts on.
    void Init();
    void setObjectButton_BackGroundColor();
    // Flips the lamp.
    void setObject_Enable();
    bool getEnable() const { return enable; }
    void ObjectButton_OnClick();
    void reflect(engine::Reflector& r) override;
};

// A grid of lamps that flip with their neighbours when pressed. The grid is always built from its fixed
// layout, which no key replaces; it reports nothing when every lamp is on.
class PushButtonOrganPanel : public OrganPanel {
public:
    // Four lines of five lamps, the diagonal from the top left on.
    static constexpr std::string_view kLayout = "4#5#1;0;0;0;0%0;1;0;0;0%0;0;1;0;0%0;0;0;1;0";
    static constexpr float kLampSize = 170;

    engine::Ref<PushButtonOrgan_Object> PBO_Object;
    engine::Ref<engine::GameObject> PBO_Objects_Panel;
    std::vector<engine::Ref<PushButtonOrgan_Object>> PBOObject_List;
    int Line = 0;
    int Rows = 0;

    void onClick_Action(PushButtonOrgan_Object* lamp);
    // A development aid nothing calls: the key set to the fixed layout.
    void test() { setOrganKey(kLayout); }
    // Builds the grid from a layout; public so a grid that can be lit is testable.
    void CreateOrgan(std::string_view key);
    bool checkOrgan() const;
    // The lamps a press of lamp `index` flips: itself and its neighbours.
    std::vector<std::size_t> FlippedBy(std::size_t index) const;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;
};

ENGINE_REGISTER_COMPONENT(PushButtonOrgan_Object);
ENGINE_REGISTER_COMPONENT(PushButtonOrganPanel);
