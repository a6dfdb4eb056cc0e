#pragma once

namespace engine {
class PointerGesture;
}

// The bag as a person works it: the HUD's bag button opens it, a slot's tap takes its item in hand
// (or puts the held one back), the mask round it closes it.
namespace BagHand {

// The held item's id; 0 when the hand is empty.
int HeldId();
bool Open(engine::PointerGesture& finger);
void Close(engine::PointerGesture& finger);
// Taps the slot showing item `id`; false when none of the ten does.
bool TapSlot(int id, engine::PointerGesture& finger);
// Takes item `id` in hand through the bag (0 empties the hand); false when it is not in hand after.
bool Hold(int id, engine::PointerGesture& finger);

}  // namespace BagHand
