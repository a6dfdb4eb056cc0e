/*
 * Defines the server's error numbers once, as a macro list of name and number pairs, and expands
 * that list into the APIError enum. Whoever includes the header can expand GAME_API_ERRORS with a
 * macro of their own, so that further tables, such as one from numbers to names, follow the same
 * entries without a second copy to keep in step. A new error therefore needs one new X(name,
 * number) row, with a trailing backslash on each row but the last. The functions declared at the
 * end turn a value into text or walk through all the named values.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Error numbers the game server puts in the third field of a failure reply. The client shows a
// message of its own for 804, 829, 1000-1004, 1100-1106, 1200 and 1201; every other number makes
// it retry.
#define GAME_API_ERRORS(X)                           \
    /* general */                                    \
    X(NoError, 800)                                  \
    X(Unknown, 801)                                  \
    X(UnknownFuction, 802)                           \
    X(DataError, 803)                                \
    X(WrongVersion, 804)                             \
    X(WrongPlayerId, 805)                            \
    X(PlayerIdIsBan, 806)                            \
    X(WrongPassword, 807)                            \
    X(WrongSessionKey, 808)                          \
    X(ServerBusy, 809)                               \
    X(FuncNotExist, 810)                             \
    X(FuncNotReady, 811)                             \
    X(FuncNotComplete, 812)                          \
    X(WrongArguments, 813)                           \
    X(ClientServerDataNotMatch, 814)                 \
    X(UserNameAlreadyExists, 815)                    \
    X(InvalidUserName, 816)                          \
    X(IncorrectUserPassword, 817)                    \
    X(AlreadyBinded, 818)                            \
    X(IncorrectSdkType, 819)                         \
    X(NoBindRecord, 820)                             \
    X(IncorrectSdkTypeOrPassword, 821)               \
    X(CantReceiveAttachment, 822)                    \
    X(WrongAttachmentCode, 823)                      \
    X(WrongMailId, 824)                              \
    X(TokenNotcorrect, 825)                          \
    X(UpdateQuotaFailed, 826)                        \
    X(DeductShopItemSourceAmountFailed, 827)         \
    X(TargetShopItemNotProvided, 828)                \
    X(TargetShopItemNotEabled, 829)                  \
    X(TargetShopItemQuotaReachMax, 830)              \
    X(NotEnoughSourceAmount, 831)                    \
    X(AddBonusAttachmentFail, 833)                   \
    X(UpdateShopItemBonusUsedFail, 834)              \
    X(UpdateDBBuyEventFail, 835)                     \
    X(ConditionNotClear, 838)                        \
    X(ShopItemCurrencyOrAttachmentSettingError, 839) \
    X(FreqNotReach, 840)                             \
    X(UpdateMissionFreqFail, 841)                    \
    X(UpdateMissionCompelteFail, 842)                \
    X(GetMissionAttachmentFail, 843)                 \
    X(MissionAlreadyCompleted, 844)                  \
    X(MissionAlreadyDeleted, 845)                    \
    X(TodayMissionAlreadyChaged, 846)                \
    X(DailyFreeCoinCoolDownNotYetReady, 847)         \
    X(DailyFreeCoinQuotaReachMax, 848)               \
    X(LevelNotEnough, 849)                           \
    X(NoMatchIsOpening, 850)                         \
    X(NotEnoughCoin, 851)                            \
    X(RoomCodeInputError, 856)                       \
    X(RoomMaximumMember, 857)                        \
    X(RoomHaveTable, 858)                            \
    /* game */                                       \
    X(NotEnoughDiamond, 1000)                        \
    X(NotEnoughKey, 1001)                            \
    X(NotEnoughSkipTicket, 1002)                     \
    X(NotEnoughSideStoryFragment, 1003)              \
    X(AlreadyGetDailyReward, 1004)                   \
    X(ChapterCoolDown, 1100)                         \
    X(IncorrectRAPassword, 1101)                     \
    X(IncorrectTransferCode, 1102)                   \
    X(PlayerAccountlock, 1103)                       \
    X(CustomServerlock, 1104)                        \
    X(SideStoryUnlocked, 1105)                       \
    X(SideStoryNotEnoughMinMainState, 1106)          \
    X(PlayerNotEnding, 1200)                         \
    X(PlayerAlreadyUnlockTheChapterUnlimitPackage, 1201)

// The fixed underlying type lets any 32-bit number from a reply be cast to APIError, even one that
// has no name, so a switch over it needs a path for unlisted values. The numbers have gaps: 832,
// 836, 837 and 852 to 855 are not named, so stepping from one number to the next is no way to
// visit the entries. Success is NoError, 800, and not 0; a value-initialised APIError is 0 and
// matches no entry, so testing for zero does not test for success.
enum class APIError : std::int32_t {
// Turns one row into one enumerator: X(NoError, 800) becomes `NoError = 800,`. The last row leaves
// a trailing comma, which an enum allows. The helper is undefined right after its use so that its
// name does not reach the files that include this header, while GAME_API_ERRORS stays defined for
// them.
#define GAME_API_ENUM_ENTRY(name, number) name = number,
    // The numbers are spelled out in the rows, so moving a row changes the list order but not a
    // value. Two rows with the same name fail to compile; two with the same number do not, and
    // would make the two names equal.
    GAME_API_ERRORS(GAME_API_ENUM_ENTRY)
#undef GAME_API_ENUM_ENTRY
};

// The value's name, or "" for a number the list does not name.
std::string_view EnumName(APIError error);
// The name, or the decimal number when the value has no name.
std::string EnumText(APIError error);
// Every named error number, in list order.
std::span<const APIError> AllAPIErrors();
