/*
 * Shows the front of the player's item list in a fixed set of slots. Setup_player_item_list stores
 * a pointer to the list and calls Init_ItemObject, which blanks the slots and then has Setup fill
 * them from that pointer. The in-hand marks and tutorial logos belong to the slots and can be
 * cleared without a refill.
 */
#include "gameplay/Bag_Panel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Resources.h"
#include "foundation/Item.h"
#include "gameplay/Bag_Panel_ItemObject.h"
#include "gameplay/GamePlay_Manager.h"

void Bag_Panel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("ItemObjects", ItemObjects);
    r("MaskPanel_Button", MaskPanel_Button);
    r("maskbutton", maskbutton);
    r("anim", anim);
}

void Bag_Panel::Init() {
    // A wrong slot count is logged and the panel goes on; Setup limits itself to the slots that
    // exist.
    if (ItemObjects.size() != kSlotCount)
        engine::Log::error("bag panel '" + gameObject()->name + "' has " +
                           std::to_string(ItemObjects.size()) + " slots; it shows " +
                           std::to_string(kSlotCount));
    engine::Ref<Bag_Panel> self(this);
    if (MaskPanel_Button)
        MaskPanel_Button->onClick.AddListener([self] {
            if (self) self->ExitButton_OnClick();
        });
}

void Bag_Panel::Setup_player_item_list(const std::vector<std::shared_ptr<Item>>& item_list) {
    // Keeps the address, not a copy: the list must outlive the panel's use of it, so a temporary
    // must not be passed.
    player_item_list = &item_list;
    Init_ItemObject();
}

void Bag_Panel::Init_ItemObject() {
    // Setup touches only as many slots as there are items. Without this pass a slot whose item has
    // left the bag would keep its old picture and item.
    for (const auto& slot : ItemObjects) {
        if (!slot) continue;
        slot->Object_Item = nullptr;
        if (slot->Item_Image) {
            slot->Item_Image->sprite = nullptr;
            slot->Item_Image->setEnabled(false);
        }
        slot->disable_isUsingItem();
        if (slot->TutorialLogo) slot->TutorialLogo->SetActive(false);
    }
    Setup();
}

void Bag_Panel::Setup() {
    if (!player_item_list) return;
    auto* host = GamePlay_Manager::Share();
    // The smallest of the three bounds wins: 12 items in 10 slots show 10, and 3 items in 8 slots
    // show 3. Later items are not shown.
    const std::size_t shown = std::min({player_item_list->size(), ItemObjects.size(), kSlotCount});
    for (std::size_t i = 0; i < shown; ++i) {
        Bag_Panel_ItemObject* slot = ItemObjects[i].get();
        const auto& item = (*player_item_list)[i];
        // A missing slot or item leaves a gap; the items after it do not move up.
        if (!slot || !item) continue;
        slot->Close();
        if (slot->Item_Image) {
            auto picture = Common_Resources::Get_FocusType_Sprite(1, item->id);
            if (slot->Item_Image->sprite != picture) slot->Item_Image->sprite = picture;
            slot->Item_Image->setEnabled(true);
        }
        // Set before Open, because the slot's Show compares this item with the held one to decide
        // the in-hand mark.
        slot->Object_Item = item;
        slot->Open();
        if (host && slot->TutorialLogo) {
            // The logo marks item 2 while tutorial_a is set, and items 6 and 8 while tutorial_b or
            // tutorial_c is. It is only switched on here, so it relies on the earlier clearing in
            // Init_ItemObject.
            const bool step1 = host->tutorial_a && item->id == 2;
            const bool later = (host->tutorial_b || host->tutorial_c) && (item->id == 6 || item->id == 8);
            if (step1 || later) slot->TutorialLogo->SetActive(true);
        }
    }
}

// Removes the marks but keeps items and pictures, so one slot can be marked afterwards without a
// refill.
void Bag_Panel::Init_ItemObject_ToClearColor() {
    for (const auto& slot : ItemObjects) {
        if (!slot) continue;
        slot->disable_isUsingItem();
        if (slot->TutorialLogo) slot->TutorialLogo->SetActive(false);
    }
}

void Bag_Panel::ItemObjectToRed(Bag_Panel_ItemObject* IO) {
    if (IO) IO->enable_isUsingItem();
}

void Bag_Panel::ExitButton_OnClick() {
    if (anim) anim->SetBool("show", false);
    if (maskbutton) maskbutton->setEnabled(false);
    invenClose();
}
