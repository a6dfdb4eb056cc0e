#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine
struct Item;

// One slot of the bag panel: taking its item into the hand, putting it back, or combining the held
// item with it and handing out the results one per confirmation.
class Bag_Panel_ItemObject : public UGUI_Panel_UI_Control {
public:
    static constexpr int kTakeSound = 46, kCombineSound = 47, kFailSound = 48;

    engine::Ref<engine::Image> Item_Image;
    engine::Ref<engine::Text> Item_Name;  // set on the scene, always left empty
    engine::Ref<engine::Button> Item_Button;
    engine::Ref<engine::GameObject> UseThisItem_Image;
    engine::Ref<engine::GameObject> TutorialLogo;
    std::shared_ptr<Item> Object_Item;
    // The result ids of the combination under way, and the one being handed out.
    std::vector<std::string> outputItemArray;
    int listingIndex = 0;

    // Binds the slot's button.
    void Init() override;
    void Show() override;
    void Item_Button_OnClick();
    void Output_Action();
    void AfterItemComposite_Action();
    void enable_isUsingItem();
    void disable_isUsingItem();
    void reflect(engine::Reflector& r) override;

private:
    // Adds result `index` to the bag and puts it in the hand; false (logged) when it is no item.
    bool HandOut(std::size_t index);
    // The play state owes the results from `index` on (none past the last).
    void KeepResultsFrom(std::size_t index);
    void ShowResult(std::size_t index);
};

ENGINE_REGISTER_COMPONENT(Bag_Panel_ItemObject);
