/*
 * Builds the price wording from localized text keys and works out the number of keys to ask for.
 */
#include "gameplay/BranchPriceText.h"

#include "foundation/Common_Valuable.h"

std::string BranchPriceText::WithNumber(std::string_view key, int number) {
    return Common_Valuable::GetTextByKeyWithNumber(key, number);
}

// At price 3 the result is 3 without voice and 6 with it. A voiced unlock that pays for no fork
// takes the branch's table entry instead, if there is one; a replay skips the table.
int BranchPriceText::Keys(int branch, int price, bool unlock, bool loadVoice, bool paysFork) {
    if (!loadVoice) return price;
    if (unlock && !paysFork) {
        const auto voiced = Common_Valuable::branchVoicedUnlockKeyAmount.find(branch);
        if (voiced != Common_Valuable::branchVoicedUnlockKeyAmount.end()) return voiced->second;
    }
    return 2 * price;
}

std::string BranchPriceText::KeysLine(int keys, bool freeKeyCounted) {
    std::string line = WithNumber("chapterend_unlockbyusingkey_message_part2", keys);
    if (freeKeyCounted)
        line += " " + Common_Valuable::GetTextByKey("chapterend_unlockbyusingkey_message_freekey");
    return line;
}

std::string BranchPriceText::Message(bool unlock, bool loadVoice, bool hasVoice, int price, int keys,
                                     bool freeKeyCounted) {
    // hasVoice counts only when loadVoice is false: an unlock key then ends in
    // "UnlockChapterWithoutVoice", or in plain "UnlockChapter" for a branch with no voice version.
    std::string priceKey = std::string("ChapterChoosePanel_") + (unlock ? "Unlock" : "Replay") + "Chapter";
    if (loadVoice)
        priceKey += "WithVoice";
    else if (hasVoice)
        priceKey += "WithoutVoice";
    return WithNumber(priceKey, price) + "\n" + KeysLine(keys, freeKeyCounted);
}
