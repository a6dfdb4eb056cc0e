// The bag: the items the player carries and the one held in hand.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/Bag_Panel.h"
#include "gameplay/GamePlay_Manager.h"

namespace {

// Keeps the carried items as copies of the item table's records and mirrors them, with the held
// item, into the play state. Adding and removing change Player_Item_List first and then call
// SavePlayerBag, which rewrites the saved string from the whole list. LoadPlayerBag goes the other
// way, rebuilding list and hand from that state. During a side story the play state is not
// written, so the main story's bag stays as it was.
std::shared_ptr<Item> CopyOfMaster(int itemid) {
    const Item* master = Common_Resources::Get_Item(itemid);
    if (!master) return nullptr;
    auto copy = std::make_shared<Item>(*master);
    copy->player_geted = false;
    copy->player_using = false;
    return copy;
}

}  // namespace

// An id is carried at most once. The result is never null: for a new item it is the very object in
// the bag, while for an id already carried or unknown it is a blank Item outside the bag.
std::shared_ptr<Item> GamePlay_Manager::Add_Item_To_Player_Bag_Record(int itemid) {
    auto record = std::make_shared<Item>();
    if (!Check_Bag_Item_Exist(itemid)) {
        if (auto master = CopyOfMaster(itemid)) {
            record = std::move(master);
            Player_Item_List.push_back(record);
        } else {
            // An id without a master record would restore as nothing; keep it out of the bag.
            engine::Log::error("bag: item " + std::to_string(itemid) +
                               " has no record in the item table; not added");
        }
    }
    SavePlayerBag();
    return record;
}

// The charges decide what a use costs. At -1 the item leaves the hand but stays in the bag, and at
// -2 nothing changes. A count goes down by one: 3 becomes 2 and the item stays in hand, while 1
// becomes 0 and it leaves both hand and bag.
void GamePlay_Manager::Remove_Item_To_Player_Bag(int itemid) {
    const auto found = std::find_if(Player_Item_List.begin(), Player_Item_List.end(),
                                    [&](const auto& item) { return item->id == itemid; });
    bool handEmptied = false;
    if (found != Player_Item_List.end()) {
        Item& item = **found;
        if (item.charges == -1) {
            SetGeted_Item(nullptr);
            handEmptied = true;
        } else if (item.charges != -2) {
            const bool last = item.charges == 1;
            item.charges -= 1;
            if (last) {
                SetGeted_Item(nullptr);
                Player_Item_List.erase(found);
                handEmptied = true;
            }
        }
    }
    if (handEmptied && bagPanel && bagPanel->IsOpen()) Init_ItemObject_ToClearColor();
    SavePlayerBag();
}

// Takes the item out whatever its charges, including the -1 and -2 items that
// Remove_Item_To_Player_Bag keeps.
void GamePlay_Manager::Force_Remove_Item_From_Bag(int itemid) {
    const auto found = std::find_if(Player_Item_List.begin(), Player_Item_List.end(),
                                    [&](const auto& item) { return item->id == itemid; });
    if (found != Player_Item_List.end()) {
        SetGeted_Item(nullptr);
        Player_Item_List.erase(found);
        if (bagPanel && bagPanel->IsOpen()) Init_ItemObject_ToClearColor();
    }
    SavePlayerBag();
}

bool GamePlay_Manager::Check_Bag_Item_Exist(int itemid) const {
    return std::any_of(Player_Item_List.begin(), Player_Item_List.end(),
                       [&](const auto& item) { return item->id == itemid; });
}

void GamePlay_Manager::SetGeted_Item(std::shared_ptr<Item> select_item) {
    Geted_Item = std::move(select_item);
    // The hand is part of where the player is: a resumed game holds the same item.
    if (!Common_Valuable::ISsidestory)
        Common_Valuable::ply_cur_GPState().heldItemID =
            Geted_Item && Geted_Item->id > 0 ? Geted_Item->id : -1;
    engine::Image* picture = Bag_Button_Item_Image.get();
    if (!picture) return;
    if (!Geted_Item) {
        picture->gameObject()->SetActive(false);
        return;
    }
    picture->sprite = Common_Resources::Get_FocusType_Sprite(1, Geted_Item->id);
    picture->gameObject()->SetActive(true);
}

// Updates the play state in memory; writing that state to storage is a separate step.
void GamePlay_Manager::SavePlayerBag() {
    if (Common_Valuable::ISsidestory) return;
    PlayStateStrings::BagEntries entries;
    entries.reserve(Player_Item_List.size());
    for (const auto& item : Player_Item_List) entries.emplace_back(item->id, item->charges);
    Common_Valuable::ply_cur_GPState().current_player_item_list = PlayStateStrings::BagItemString(entries);
}

void GamePlay_Manager::LoadPlayerBag() {
    // Starting from an empty list lets a repeated load replace the bag instead of doubling it.
    Player_Item_List.clear();
    for (const auto& [id, charges] :
         PlayStateStrings::ReadBagItemString(Common_Valuable::ply_cur_GPState().current_player_item_list)) {
        auto copy = CopyOfMaster(id);
        if (!copy) {
            engine::Log::error("bag: saved item " + std::to_string(id) +
                               " has no record in the item table; dropped");
            continue;
        }
        // The copy comes with the table's charges, so the saved count has to replace them or used
        // charges would come back.
        copy->charges = charges;
        Player_Item_List.push_back(std::move(copy));
    }
    // Read before SetGeted_Item, which overwrites heldItemID. The hand then shares the list's
    // object: with items 3 and 7 saved and 7 held, it points at the bag's own 7. If 7 was dropped
    // above, the hand is empty.
    const int held = Common_Valuable::ply_cur_GPState().heldItemID;
    const auto inHand = std::find_if(Player_Item_List.begin(), Player_Item_List.end(),
                                     [held](const auto& item) { return item->id == held; });
    SetGeted_Item(inHand != Player_Item_List.end() ? *inHand : nullptr);
    BagPanelButton_OnOff(Common_Valuable::ply_cur_GPState().itempanelpermission);
}
