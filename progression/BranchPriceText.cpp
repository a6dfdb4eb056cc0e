#include "progression/BranchPriceText.h"

#include <array>

#include "foundation/Common_Valuable.h"
#include "foundation/StringExtension.h"

std::string BranchPriceText::WithNumber(std::string_view key, int number) {
    static constexpr std::array<std::string_view, 1> kMark{"XXXX"};
    return StringExtension::ReplaceAny(Common_Valuable::GetTextByKey(key), kMark, std::to_string(number));
}

std::string BranchPriceText::Message(bool unlock, bool loadVoice, bool hasVoice, int price, int keys) {
    std::string priceKey = std::string("ChapterChoosePanel_") + (unlock ? "Unlock" : "Replay") + "Chapter";
    if (loadVoice)
        priceKey += "WithVoice";
    else if (hasVoice)
        priceKey += "WithoutVoice";
    return WithNumber(priceKey, price) + "\n" + WithNumber("chapterend_unlockbyusingkey_message_part2", keys);
}
