#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "story/kinds/KindTable.h"

// The story trigger kinds that grant, take and gate bag items and show parts of the HUD:
// 14, 15, 25, 37, 38, 39, 53 and 59. Each takes the record's content text and returns false when the
// content is malformed (logged), which ends a trigger list that ran it.
struct BagKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // item id
    static bool AddBagItem(std::string_view content);
    static bool RemoveBagItem(std::string_view content);
    // "0" shows the bag button and allows the bag; anything else hides it
    static bool SetBagPanelButton_onoff(std::string_view content);
    // tutorial step 1, 2 or 3; other numbers do nothing
    static bool TutorialHandler(std::string_view content);
    // "0" shows the tips bulb, "1" hides it, anything else does nothing
    static bool TipBulbToggle(std::string_view content);
    // "1" hides the HUD; anything else shows it
    static bool HandleSystemUIShow(std::string_view content);
    // "" is 640 x 640; else width;height
    static bool SetFocusimage_size(std::string_view content);
    // "-1" ends investigation mode and the tips bulb, "-2" investigation mode only; anything else is
    // the list run once the investigation head-up has shown
    static bool ShowInvestigationNoticeBox(std::string_view content);
};
