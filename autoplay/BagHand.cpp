/*
 * Puts a chosen item in the player's hand by tapping through the bag. Hold drives the rest: it
 * compares the held id with the wanted one, opens the bag, taps slots and closes it again. Nothing
 * is remembered here between calls; the hand and the bag are read afresh from the gameplay manager
 * each time.
 */
#include "autoplay/BagHand.h"

#include "autoplay/SolverTaps.h"
#include "foundation/Item.h"
#include "gameplay/Bag_Panel.h"
#include "gameplay/Bag_Panel_ItemObject.h"
#include "gameplay/GamePlay_Manager.h"

namespace BagHand {
namespace {

Bag_Panel* ScenesBag() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    return host ? host->bagPanel.get() : nullptr;
}

}  // namespace

int HeldId() {
    const GamePlay_Manager* host = GamePlay_Manager::Share();
    const Item* held = host ? host->Get_HandItem() : nullptr;
    // An item with an id of zero or less counts as an empty hand.
    return held && held->id > 0 ? held->id : 0;
}

bool Open(engine::PointerGesture& finger) {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    Bag_Panel* bag = ScenesBag();
    if (!bag) return false;
    if (!bag->IsOpen()) SolverTaps::Tap(host->Bag_Button, finger);  // a hidden button is not there
    return bag->IsOpen();
}

void Close(engine::PointerGesture& finger) {
    Bag_Panel* bag = ScenesBag();
    if (!bag || !bag->IsOpen()) return;
    SolverTaps::Tap(bag->MaskPanel_Button, finger);
}

// The bag is not opened here, so the caller does that first.
bool TapSlot(int id, engine::PointerGesture& finger) {
    Bag_Panel* bag = ScenesBag();
    if (!bag) return false;
    for (const auto& slot : bag->ItemObjects) {
        if (!slot || !slot->Object_Item || slot->Object_Item->id != id) continue;
        return SolverTaps::Tap(slot->Item_Button, finger);
    }
    return false;  // beyond the ten slots
}

bool Hold(int id, engine::PointerGesture& finger) {
    const int held = HeldId();
    // Holding the wanted item already, or asking for 0 with an empty hand, succeeds without
    // touching the bag.
    if (held == id) return true;
    if (!Open(finger)) return false;
    // With item 5 held and 7 wanted, slot 5 is tapped, then slot 7. The taps' results are ignored,
    // because the hand is read again at the end and decides the outcome.
    if (held != 0) TapSlot(held, finger);  // its own slot puts it back
    if (id != 0) TapSlot(id, finger);
    Close(finger);
    return HeldId() == id;
}

}  // namespace BagHand
