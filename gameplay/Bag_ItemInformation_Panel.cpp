/*
 * Shows one item close up and switches between the normal layout and an enlarged picture.
 * SetUpPanel writes the texts and puts one sprite on both images, so enlarging needs no further
 * lookup. Show makes the panel the host's current UI, and FinishButton_OnClick withdraws it again
 * before closing.
 */
#include "gameplay/Bag_ItemInformation_Panel.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Resources.h"
#include "foundation/Item.h"
#include "gameplay/GamePlay_Manager.h"

void Bag_ItemInformation_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("background", background);
    r("ItemName", ItemName);
    r("ItemImage", ItemImage);
    r("ItemImageButton", ItemImageButton);
    r("ItemInformation", ItemInformation);
    r("EnlargedItemImage", EnlargedItemImage);
    r("EnlargedObject", EnlargedObject);
    r("EnlargedButton", EnlargedButton);
    r("ExitButton", ExitButton);
}

void Bag_ItemInformation_Panel::Init() {
    engine::Ref<Bag_ItemInformation_Panel> self(this);
    const auto bind = [self](engine::Button* button, void (Bag_ItemInformation_Panel::*action)()) {
        // A button left unassigned is skipped, and the others are still bound.
        if (!button) return;
        button->onClick.AddListener([self, action] {
            // Tested at click time, so a click does nothing once the reference is empty.
            if (self) (self.get()->*action)();
        });
    };
    bind(ExitButton.get(), &Bag_ItemInformation_Panel::FinishButton_OnClick);
    bind(ItemImageButton.get(), &Bag_ItemInformation_Panel::ItemImageOnClick);
    bind(EnlargedButton.get(), &Bag_ItemInformation_Panel::EnlargedOnClick);
}

void Bag_ItemInformation_Panel::SetUpPanel(const Item& i) {
    if (ItemName) ItemName->text = i.itemName;
    if (ItemInformation) ItemInformation->text = i.itemInformation;
    // The same lookup the bag slots use, so the close-up shows the slot's picture.
    const auto picture = Common_Resources::Get_FocusType_Sprite(1, i.id);
    if (ItemImage && (!ItemImage->sprite || ItemImage->sprite != picture)) ItemImage->sprite = picture;
    if (EnlargedItemImage) EnlargedItemImage->sprite = picture;
}

void Bag_ItemInformation_Panel::Show() {
    if (auto* host = GamePlay_Manager::Share()) host->SetCurrentUI(this);
}

void Bag_ItemInformation_Panel::FinishButton_OnClick() {
    // Cleared before Close, so the host no longer points at this panel while it closes.
    if (auto* host = GamePlay_Manager::Share()) host->SetCurrentUI(nullptr);
    Close();
}

// The four normal parts and the enlarged object are always set to opposite states. The parts have
// only their components disabled, while the enlarged view is switched as a whole object.
void Bag_ItemInformation_Panel::ToggleEnlarged(bool toggle) {
    if (background) background->setEnabled(!toggle);
    if (ItemName) ItemName->setEnabled(!toggle);
    if (ItemImage) ItemImage->setEnabled(!toggle);
    if (ItemInformation) ItemInformation->setEnabled(!toggle);
    if (EnlargedObject) EnlargedObject->SetActive(toggle);
}
