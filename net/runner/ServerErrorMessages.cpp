/*
 * Turns server error numbers into the text key of a message and the action that follows OK, and
 * cuts the server's own lock notice out of a failure reply. The two meet at CustomServerlock: its
 * entry has an empty key because its words come from CustomLockText. Neither function keeps state.
 */
#include "net/runner/ServerErrorMessages.h"

#include "base/TextFields.h"
#include "foundation/StringExtension.h"

// The result holds the key as a string_view, so a key must outlive it; the literals used here do.
std::optional<ServerErrorMessage> MessageForServerError(APIError error) {
    using A = ServerErrorOkAction;
    switch (error) {
        case APIError::WrongVersion: return ServerErrorMessage{"WrongGameVersionGoogle", A::OpenStorePage};
        // An entry without a second value takes the struct's default, Nothing, so no action
        // follows OK.
        case APIError::TargetShopItemNotEabled: return ServerErrorMessage{"ShopItem_Invalid_Text"};
        case APIError::NotEnoughDiamond: return ServerErrorMessage{"NotEnoughDiamond"};
        case APIError::NotEnoughKey: return ServerErrorMessage{"NotEnoughKey"};
        case APIError::NotEnoughSkipTicket: return ServerErrorMessage{"SkipCouponNotEnough_Text"};
        case APIError::NotEnoughSideStoryFragment: return ServerErrorMessage{"NotEnoughSideStoryTicket_Text"};
        case APIError::AlreadyGetDailyReward: return ServerErrorMessage{"DailyRewardTakenError_Text"};
        case APIError::ChapterCoolDown: return ServerErrorMessage{"ChapterCoolDown"};
        // The device's secret is refused: its account went to another device. Retrying would only
        // be refused again, and back at the title for good.
        case APIError::WrongPassword:
            return ServerErrorMessage{"AccountMovedToAnotherDevice_Text", A::AccountMoved};
        case APIError::IncorrectRAPassword:
            return ServerErrorMessage{"Concurrent_Login_WarningText", A::Quit};
        case APIError::IncorrectTransferCode: return ServerErrorMessage{"TransferCode_ErrorText"};
        case APIError::PlayerAccountlock: return ServerErrorMessage{"AccountLockError_Message_Text"};
        case APIError::CustomServerlock: return ServerErrorMessage{"", A::BackToTitleOutsideTitleScene};
        case APIError::SideStoryUnlocked:
            return ServerErrorMessage{"SideStoryChapterHasAlreadyUnlockedError_Text"};
        // Refused until the story reaches the side story's branch: retrying cannot change that.
        case APIError::SideStoryNotEnoughMinMainState:
            return ServerErrorMessage{"SideStoryUnlockConditionDeny"};
        case APIError::PlayerNotEnding: return ServerErrorMessage{"ChapterUnlimitUnlockRequirement_Text"};
        case APIError::PlayerAlreadyUnlockTheChapterUnlimitPackage:
            return ServerErrorMessage{"ChapterUnlimitAlreadyUnlock_Text"};
        default: return std::nullopt;
    }
}

// For "a$b$c$x;y;4869" the fourth "$" field is "x;y;4869" and its third part "4869", which decodes
// to "Hi". Both size checks are needed before indexing: a reply with too few fields or parts gives
// an empty text instead of a read past the end.
std::string CustomLockText(std::string_view reply) {
    auto fields = textfields::Split(reply, '$');
    if (fields.size() < 4) return {};
    auto parts = textfields::Split(fields[3], ';');
    if (parts.size() < 3) return {};
    return StringExtension::UTF8Decode(parts[2]);
}
