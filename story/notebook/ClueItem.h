#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// One clue entry of an investigation page. A victim v is recorded under the id v * 100 + 1, the first
// entry of that victim's page; other clues have ids above 100.
class ClueItem : public engine::Behaviour {
public:
    int clueID = 0;

    // Shows the entry with its own picture and text and the first ones below it.
    void ShowClue();
    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(ClueItem);
