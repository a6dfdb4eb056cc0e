/*
 * Puts words to what the game shows as pictures and reports how the bag changed between two calls.
 * PictureName asks BagSlotName first and falls back to the scene object's entry in the text table.
 * BagNews keeps a snapshot of the bag, so each change is reported by one call and then forgotten.
 */
#include "gameplay/BagScreenNames.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Item.h"
#include "gameplay/Bag_Panel_ItemObject.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/scene/GamePlaySceneObjects.h"

std::string BagSlotName(const engine::GameObject& object) {
    const auto* slot = object.GetComponent<Bag_Panel_ItemObject>();
    if (!slot) return {};
    // Must not be empty: PictureName takes an empty result to mean that the object is no bag slot.
    if (!slot->Object_Item) return "empty slot";
    // Read from the marker on screen, not from the host's held item, so the words match the
    // picture.
    const bool held = slot->UseThisItem_Image && slot->UseThisItem_Image->activeSelf();
    const std::string& name = slot->Object_Item->itemName;
    return (name.empty() ? "item " + std::to_string(slot->Object_Item->id) : name) +
           (held ? " (in hand)" : "");
}

std::string PictureName(const engine::GameObject& object) {
    if (std::string slot = BagSlotName(object); !slot.empty()) return slot;
    const auto* scene = object.GetComponent<GamePlaySceneObjects>();
    if (!scene || scene->sceneItemID.empty()) return {};
    const std::string key =
        (Common_Valuable::ISsidestory ? "SideStoryObject_" : "SceneObject_") + scene->sceneItemID;
    return Common_Valuable::FindTextByKey(key).value_or(std::string());
}

std::vector<std::string> BagNews::operator()() {
    const GamePlay_Manager* host = GamePlay_Manager::Share();
    // Returns before the snapshot is touched, so the next call with a host still compares against
    // the older bag.
    if (!host) return {};
    std::vector<Held> now;
    for (const auto& item : host->Player_Item_List)
        if (item)
            now.push_back(
                {item->id, item->itemName.empty() ? "item " + std::to_string(item->id) : item->itemName});
    std::vector<std::string> news;
    // Compares ids alone, so a second copy of an item is no news. From ids 2 and 6 to ids 6 and 8,
    // item 8 is reported in, then item 2 out.
    auto in = [](const std::vector<Held>& bag, int id) {
        return std::any_of(bag.begin(), bag.end(), [id](const Held& h) { return h.id == id; });
    };
    if (looked_) {
        for (const Held& h : now)
            if (!in(bag_, h.id)) news.push_back("into the bag: " + h.name);
        for (const Held& h : bag_)
            if (!in(now, h.id)) news.push_back("out of the bag: " + h.name);
    }
    looked_ = true;
    bag_ = std::move(now);
    return news;
}
