/*
 * Builds the localized price line and the line with the player's keys for the branch boxes.
 */
#include "progression/BranchPriceText.h"

#include "foundation/Common_Valuable.h"

std::string BranchPriceText::WithNumber(std::string_view key, int number) {
    return Common_Valuable::GetTextByKeyWithNumber(key, number);
}

std::string BranchPriceText::Message(bool unlock, bool loadVoice, bool hasVoice, int price, int keys) {
    std::string priceKey = std::string("ChapterChoosePanel_") + (unlock ? "Unlock" : "Replay") + "Chapter";
    // An unlock without voice ends in "UnlockChapterWithoutVoice" if the branch has voice, else in
    // plain "UnlockChapter".
    if (loadVoice)
        priceKey += "WithVoice";
    else if (hasVoice)
        priceKey += "WithoutVoice";
    return WithNumber(priceKey, price) + "\n" + WithNumber("chapterend_unlockbyusingkey_message_part2", keys);
}
