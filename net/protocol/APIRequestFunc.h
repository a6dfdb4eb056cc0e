/*
 * Defines the request numbers as one macro list and expands it into a scoped enumeration.
 * GAME_API_REQUEST_FUNCS takes another macro as X and applies it to each name and number pair; the
 * enumeration here uses that once and the name table in APINumbers.cpp uses it again, so an entry
 * added to the list reaches both. Code turns a value into its number when it builds a reply text,
 * and casts a received number back when it reads one. EnumName, EnumText and AllAPIRequestFuncs
 * work from the table, not from the enumeration.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Request numbers of the game-server protocol, grouped by hundreds by subject. The number travels in
// the request text and is echoed in the reply's second field. Numbers without a request routine in
// the client are kept because the server may still answer with them.
//
// The list is written once here; the enumeration and the name lookup are both made from it.
#define GAME_API_REQUEST_FUNCS(X)                                     \
    X(Unknown, 400)                                                   \
    /* configuration */                                               \
    X(Get_Config_Server, 600)                                         \
    X(Get_Config_FuncOnOff, 601)                                      \
    X(Get_Config_Game, 602)                                           \
    /* player account */                                              \
    X(CreatePlayer, 700)                                              \
    X(Login, 701)                                                     \
    X(Recover, 702)                                                   \
    X(ReGenPassword, 703)                                             \
    X(BindSdkAc, 704)                                                 \
    X(GetIdFromSdk, 705)                                              \
    X(SetPassword, 706)                                               \
    X(Get_ply_info, 707)                                              \
    X(PushSetting, 708)                                               \
    X(GetSetting, 709)                                                \
    X(UpdateLastLoginVersion, 710)                                    \
    X(GetPlayer_Strength, 711)                                        \
    X(SpellPlayer_Strength, 712)                                      \
    X(UpdateRandomPassword, 713)                                      \
    X(UpdateLastLoginDevice, 715)                                     \
    /* currencies */                                                  \
    X(AddDiamond, 800)                                                \
    X(AddKey, 801)                                                    \
    X(UseDiamond, 802)                                                \
    X(UseKey, 803)                                                    \
    /* story progress */                                              \
    X(CheckPlayerRecord, 900)                                         \
    X(PlayerUnlockNewStory, 901)                                      \
    X(PlayerFinishStory, 902)                                         \
    X(CheckPlayerSideStoryRecord, 905)                                \
    X(GetSideStoryState, 907)                                         \
    X(PlayerGetAchievement, 908)                                      \
    X(GetPlayerAchievementRecord, 909)                                \
    X(GetPlayerUnlockStoryRecord, 910)                                \
    X(CheckPlayerUnlockStoryRecord, 911)                              \
    X(InsertPlayerEmptySideStoryRecord, 912)                          \
    X(AddUnlockStoryRecord, 913)                                      \
    X(PlayerUnlockNewStoryWithAds, 914)                               \
    X(PlayerReplayKey, 915)                                           \
    X(UpdateWalletData, 916)                                          \
    X(GetWalletData, 917)                                             \
    X(GetPlayerDivergenceRecord, 918)                                 \
    X(UpdatePlayerDivergenceRecord, 919)                              \
    X(PlayerUnlockSideStory, 920)                                     \
    X(PlayerRevivalDiamond, 921)                                      \
    X(CheckPlayerUnlockSideStoryPermission, 922)                      \
    X(EnableVoiceInPlaying, 923)                                      \
    X(PlayerGetSideStoryFragment, 924)                                \
    /* story records */                                               \
    X(UpdateFavorabilityRecord, 1000)                                 \
    X(GetFavorabilityRecord, 1001)                                    \
    X(UpdateDiamondQuestionRecord, 1002)                              \
    X(GetDiamondQuestionRecord, 1003)                                 \
    X(PlayerGetChapterFreeKey, 1004)                                  \
    X(GetPlayerChaprerFreeKeyRecord, 1005)                            \
    X(PlayerUseChapterSkipTicket, 1006)                               \
    X(GetPlayerInfoSideStoryFragmentTotal, 1007)                      \
    /* chapter keys */                                                \
    X(GetChapterKeyState, 1100)                                       \
    /* counters */                                                    \
    X(UpdateAdsClickCount, 1200)                                      \
    X(UpdateQuestionAnsCount, 1201)                                   \
    /* shop lists */                                                  \
    X(GetShopitemlist, 1400)                                          \
    X(GetShopitemtextlist, 1401)                                      \
    X(ShopItemConditionChecking, 1402)                                \
    X(GetShopEventItemlist, 1403)                                     \
    X(CheckShopEventItemValid, 1404)                                  \
    X(PlayerStorePurchase, 1405)                                      \
    /* account transfer and outside login */                          \
    X(GenTransferCode, 1500)                                          \
    X(TransferAccount, 1501)                                          \
    X(PlayerThirdPartyLogin, 1502)                                    \
    X(PlayerThirdPartyLoginRecord, 1503)                              \
    X(PlayerThirdPartyLoginInsert, 1504)                              \
    X(PlayerThirdPartyLoginUpdate, 1505)                              \
    /* draws and ad rewards */                                        \
    X(GetPlayerTurntableRecord, 1600)                                 \
    X(UpdatePlayerTurntableRecord, 1601)                              \
    X(PlayerGetTurntableRewardRecord, 1602)                           \
    X(PlayerGetTurntableRewardRecord_V2, 1603)                        \
    X(GetPlayerAdsGetKeyRecord, 1604)                                 \
    X(UpdatePlayerAdsGetKeyRecord, 1605)                              \
    X(PlayerGetAdsKeyRecord, 1606)                                    \
    X(GetPlayerAdsRewardsRecord, 1607)                                \
    X(PlayerGetAdsRewards, 1608)                                      \
    X(GetPlayerDailyFreeKeyRecord, 1609)                              \
    X(GetPlayerClothCardRecord, 1610)                                 \
    X(GetPlayerTurntableRecord_NeedAds, 1611)                         \
    X(PlayerFiveDrawsByPayment, 1612)                                 \
    X(PlayerTenDrawsByPayment, 1613)                                  \
    X(CheckPlayerPayDraws, 1614)                                      \
    /* notice: the only request sent to the notice port */            \
    X(GetLastestNotice, 1700)                                         \
    /* endings and unlimited replay */                                \
    X(CheckPlayerEnding, 1800)                                        \
    X(UpdatePlayerUnlimitReplayPackage, 1801)                         \
    X(GetPlayerUnlimitReplayPackage, 1802)                            \
    X(GetUnlimitReplayPackage_KeyState, 1803)                         \
    /* compound requests: one reply, several records joined by "&" */ \
    X(NewVersion_Login, 3000)                                         \
    X(Connection_GetPlayerState, 3001)                                \
    X(Connection_GetPlayerState_Continue, 3002)                       \
    X(Connection_GetPlayerSideStoryState, 3003)                       \
    X(Connection_GetShopItemlist, 3004)

// The fixed underlying type lets a cast from any 32-bit integer give a defined value, named or
// not, which ReadReply and RequestMeaning rely on when they cast a number read from text. A reply
// that echoes 714, for example, gives a value that no enumerator has: EnumName returns an empty
// view and EnumText returns "714". A switch over this type therefore needs a path for unnamed
// values. Unknown is 400, not zero, so a number field that cannot be read and falls back to 0 does
// not compare equal to Unknown; EnumText shows it as "0".
enum class APIRequestFunc : std::int32_t {
// Each entry becomes an enumerator with an explicit value, so X(Login, 701) turns into "Login =
// 701,". Because the values are written out, entries can be moved or inserted without renumbering
// their neighbours, and gaps such as 714 stay unassigned. Changing a number changes the text that
// APIString::EnumToNumStr writes for it, so both ends of the protocol must agree; changing a name
// alters the identifier and the log text but not the wire. The helper macro is removed right after
// use, since a header would otherwise leave it defined in each file that includes it.
#define GAME_API_ENUM_ENTRY(name, number) name = number,
    // The whole list expands from this one line. Every row of the list but the last must end in a
    // backslash, and notes inside it must be block comments, because a // comment would run on
    // through the joined rows and swallow the entries after it. The comma left after the last
    // enumerator is allowed here, as it is in the braces of the name table. A repeated name fails
    // to compile, but a repeated number does not: both names would then share one value, and
    // EnumName would return whichever comes first in the list.
    GAME_API_REQUEST_FUNCS(GAME_API_ENUM_ENTRY)
#undef GAME_API_ENUM_ENTRY
};

// The value's name, or "" for a number the list does not name (a reply may echo any number).
std::string_view EnumName(APIRequestFunc func);
// The name, or the decimal number when the value has no name; the form log lines use.
std::string EnumText(APIRequestFunc func);
// Every named request number, in list order.
std::span<const APIRequestFunc> AllAPIRequestFuncs();
