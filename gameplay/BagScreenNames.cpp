#include "gameplay/BagScreenNames.h"

#include "engine/GameObject.h"
#include "foundation/Item.h"
#include "gameplay/Bag_Panel_ItemObject.h"

std::string BagSlotName(const engine::GameObject& object) {
    const auto* slot = object.GetComponent<Bag_Panel_ItemObject>();
    if (!slot || !slot->Object_Item) return {};
    const bool held = slot->UseThisItem_Image && slot->UseThisItem_Image->activeSelf();
    const std::string& name = slot->Object_Item->itemName;
    return (name.empty() ? "item " + std::to_string(slot->Object_Item->id) : name) + (held ? " (in hand)" : "");
}
