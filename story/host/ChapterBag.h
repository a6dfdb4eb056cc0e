#pragma once

#include <cstdint>
#include <memory>

struct Item;

// The player's bag in the chapter, the held item and the bag's panels.
class ChapterBag {
public:
    virtual ~ChapterBag() = default;

    virtual void Add_Item_To_Player_Bag(std::int32_t item_id) = 0;
    // An item used up: gone from the bag and its slot.
    virtual void Remove_Item_To_Player_Bag(int item_id) = 0;
    virtual void Force_Remove_Item_From_Bag(int item_id) = 0;
    virtual bool Check_Bag_Item_Exist(int item_id) const = 0;
    // The held item, or none; SetGeted_Item(nullptr) empties the hand.
    virtual const Item* Get_HandItem() const = 0;
    virtual void SetGeted_Item(std::shared_ptr<Item> item) = 0;
    virtual bool BagPanelOpen() const = 0;
    virtual void BagButton_OnClick() = 0;
    virtual void BagPanelButton_OnOff(bool enable) = 0;
    // Clears the slots' in-use marks; closes the bag panel when open; closes it and the item panel.
    virtual void Init_ItemObject_ToClearColor() = 0;
    virtual void CloseBagPanel() = 0;
    virtual void CloseBagPanels() = 0;
    // A step of the bag tutorial: 1 and 2 mark it and show the bag button's mark, 3 ends it.
    virtual void BagTutorialStep(int step) = 0;
};
