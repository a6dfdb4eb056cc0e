#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

// The story trigger kinds of the notebook: 56 drives the investigation book (clues, victims, reset) and
// 28 grants or withdraws a place of the notebook map. Each takes the record's content text and returns
// false when the content is malformed (logged), which ends a trigger list that ran it.
struct NotebookKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // "-1" resets the book; one number: a clue (above 100) or a victim; numbers joined by ";": clues
    static bool AddNewInvestigationClue(std::string_view content);
    // index$mode$list: mode 0 grants the place with the list it fires, 1 withdraws it
    static bool MapPanelSceneStateChange(std::string_view content);
};
