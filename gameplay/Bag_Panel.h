#pragma once

#include <memory>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine
class Bag_Panel_ItemObject;
struct Item;

// The slide-in bag: the first ten items of the player's bag as slots, filled by the host whenever the
// bag opens or changes while open.
class Bag_Panel : public UGUI_Panel_UI_Control {
public:
    static constexpr std::size_t kSlotCount = 10;

    std::vector<engine::Ref<Bag_Panel_ItemObject>> ItemObjects;
    engine::Ref<engine::Button> MaskPanel_Button;
    engine::Ref<engine::Image> maskbutton;
    engine::Ref<engine::Animator> anim;

    void Setup_player_item_list(const std::vector<std::shared_ptr<Item>>& item_list);
    // Empties every slot, then fills them.
    void Init_ItemObject();
    void Setup();
    void Init_ItemObject_ToClearColor();
    void ItemObjectToRed(Bag_Panel_ItemObject* IO);
    void ExitButton_OnClick();

    void Init() override;
    void reflect(engine::Reflector& r) override;

private:
    // The host's list; the host outlives its panels.
    const std::vector<std::shared_ptr<Item>>* player_item_list = nullptr;
};

ENGINE_REGISTER_COMPONENT(Bag_Panel);
