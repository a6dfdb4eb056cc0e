#pragma once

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

// The held item's name, description and close-up picture, which can be enlarged; the host fills it
// on a second press of the bag button.
class Bag_ItemInformation_Panel : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Image> background;
    engine::Ref<engine::Text> ItemName;
    engine::Ref<engine::Image> ItemImage;
    engine::Ref<engine::Button> ItemImageButton;
    engine::Ref<engine::Text> ItemInformation;
    engine::Ref<engine::Image> EnlargedItemImage;
    engine::Ref<engine::GameObject> EnlargedObject;
    engine::Ref<engine::Button> EnlargedButton;
    engine::Ref<engine::Button> ExitButton;

    void SetUpPanel(const Item& i);
    // Registers the panel as the one the back key finishes.
    void Show() override;
    void FinishButton_OnClick() override;
    void ItemImageOnClick() { ToggleEnlarged(true); }
    void EnlargedOnClick() { ToggleEnlarged(false); }
    void ToggleEnlarged(bool toggle);

    void Init() override;
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(Bag_ItemInformation_Panel);
