/*
 * Ties each request but the login to its transaction kind, session check, resend behaviour,
 * parameter cap and the function that runs it, and turns a cap class into bytes. The table is
 * constant data handed out as a view, so a new request needs just a new row. Two cap classes are
 * fixed, while the favourability and choices classes are worked out from the stories in the rules
 * each time they are asked for. Rows are filled by position, in the field order of RouteRule, so
 * reordering that struct means reordering every row.
 */
#include "server/routes/RouteTable.h"

#include <algorithm>
#include <map>

#include "server/routes/Routes.h"

namespace server {

namespace {

using enum APIRequestFunc;
using enum SessionCheck;
using enum Resend;
using enum ParamCap;
// Short names for the table's kind column. Read suits a rule that changes nothing, whatever its
// request is called: UpdatePlayerTurntableRecord is Read because its function answers empty
// without touching the database. Each Read row also has RunsAgain, as there is no change that a
// resend could repeat.
constexpr auto Read = Transaction::Kind::Read;
// Write is needed wherever a rule may change rows, even under a request named as a query.
// GetPlayerDailyFreeKeyRecord may refill the key before it answers, and CheckPlayerPayDraws hands
// out waiting packs, so both are Write. Each StoredReply row is Write as well, since those move a
// balance or unlock something once.
constexpr auto Write = Transaction::Kind::Write;

// clang-format off
constexpr RouteRule kRoutes[] = {
    // request                              kind   session   resend       cap            rule
    {Get_Config_Game,                       Read,  Required, RunsAgain,   Short,         routes::gameConfig},
    {Get_ply_info,                          Read,  Required, RunsAgain,   Short,         routes::playerRow},
    {UpdateRandomPassword,                  Write, Required, RunsAgain,   Short,         routes::newSessionPassword},
    {UpdateLastLoginDevice,                 Write, Required, RunsAgain,   Short,         routes::lastLoginDevice},
    {AddDiamond,                            Read,  Required, RunsAgain,   Short,         routes::refuseDiamondGrant},
    {AddKey,                                Write, Required, StoredReply, Short,         routes::addOwedKeys},
    {UseDiamond,                            Write, Required, StoredReply, Short,         routes::spendDiamonds},
    {UseKey,                                Write, Required, StoredReply, Short,         routes::spendKeys},
    {CheckPlayerRecord,                     Read,  Required, RunsAgain,   Short,         routes::storyRecord},
    {PlayerUnlockNewStory,                  Write, Required, StoredReply, Short,         routes::unlockBranch},
    {PlayerFinishStory,                     Write, Required, RunsAgain,   Short,         routes::finishBranch},
    {CheckPlayerSideStoryRecord,            Read,  Required, RunsAgain,   Short,         routes::unlockedSideStories},
    {GetSideStoryState,                     Read,  Required, RunsAgain,   Short,         routes::sideStoryStates},
    {PlayerGetAchievement,                  Write, Required, RunsAgain,   Short,         routes::recordAchievement},
    {GetPlayerAchievementRecord,            Read,  Required, RunsAgain,   Short,         routes::achievementRecord},
    {GetPlayerUnlockStoryRecord,            Read,  Required, RunsAgain,   Short,         routes::unlockedChapters},
    {CheckPlayerUnlockStoryRecord,          Read,  Required, RunsAgain,   Short,         routes::chapterUnlockFlag},
    {InsertPlayerEmptySideStoryRecord,      Write, Required, RunsAgain,   Short,         routes::addEmptySideStoryRecords},
    {AddUnlockStoryRecord,                  Write, Required, RunsAgain,   Short,         routes::addChapterUnlock},
    {PlayerUnlockNewStoryWithAds,           Write, Required, StoredReply, Short,         routes::unlockBranchWithAd},
    {PlayerReplayKey,                       Write, Required, StoredReply, Short,         routes::replayBranch},
    {UpdateWalletData,                      Write, Required, RunsAgain,   Short,         routes::setWallet},
    {GetWalletData,                         Read,  Required, RunsAgain,   Short,         routes::walletRecord},
    {GetPlayerDivergenceRecord,             Read,  Required, RunsAgain,   Short,         routes::divergenceRecord},
    {UpdatePlayerDivergenceRecord,          Write, Required, RunsAgain,   Short,         routes::setFork},
    {PlayerUnlockSideStory,                 Write, Required, StoredReply, Short,         routes::unlockSideStory},
    {PlayerRevivalDiamond,                  Write, Required, StoredReply, Short,         routes::payRevival},
    {CheckPlayerUnlockSideStoryPermission,  Read,  Required, RunsAgain,   Short,         routes::sideStoryUnlockPermission},
    {EnableVoiceInPlaying,                  Write, Required, StoredReply, Short,         routes::payVoiceInPlay},
    {PlayerGetSideStoryFragment,            Write, Required, RunsAgain,   Short,         routes::recordSideStoryFragment},
    {UpdateFavorabilityRecord,              Write, Required, RunsAgain,   Favourability, routes::setFavourability},
    {GetFavorabilityRecord,                 Read,  Required, RunsAgain,   Short,         routes::favourabilityRecord},
    {UpdateDiamondQuestionRecord,           Write, Required, StoredReply, Short,         routes::buyPaidAnswer},
    {GetDiamondQuestionRecord,              Read,  Required, RunsAgain,   Short,         routes::paidAnswersRecord},
    {PlayerGetChapterFreeKey,               Write, Required, StoredReply, Short,         routes::takeHiddenKey},
    {GetPlayerChaprerFreeKeyRecord,         Read,  Required, RunsAgain,   Short,         routes::hiddenKeyTaken},
    {PlayerUseChapterSkipTicket,            Write, Required, StoredReply, Short,         routes::useSkipTicket},
    {GetPlayerInfoSideStoryFragmentTotal,   Read,  Required, RunsAgain,   Short,         routes::sideStoryFragmentTotal},
    {GetChapterKeyState,                    Read,  Required, RunsAgain,   Short,         routes::chapterKeyState},
    {UpdateAdsClickCount,                   Write, Required, RunsAgain,   Short,         routes::countAdClick},
    {UpdateQuestionAnsCount,                Write, Required, RunsAgain,   Choices,       routes::setChosenAnswers},
    {GetShopitemlist,                       Read,  Required, RunsAgain,   Short,         routes::shopItems},
    {GetShopitemtextlist,                   Read,  Required, RunsAgain,   Short,         routes::shopItemTexts},
    {GetShopEventItemlist,                  Read,  Required, RunsAgain,   Short,         routes::shopEventItems},
    {CheckShopEventItemValid,               Read,  Required, RunsAgain,   Short,         routes::shopEventItemValid},
    {PlayerStorePurchase,                   Write, Required, StoredReply, Short,         routes::storePurchase},
    {GenTransferCode,                       Write, Required, RunsAgain,   Short,         routes::transferCode},
    {TransferAccount,                       Write, Waived,   RunsAgain,   Short,         routes::takeOverAccount},
    {PlayerThirdPartyLoginRecord,           Write, Waived,   StoredReply, Outside,       routes::outsideAccountRecord},
    {PlayerThirdPartyLoginInsert,           Write, Required, StoredReply, Outside,       routes::bindOutsideAccount},
    {PlayerThirdPartyLoginUpdate,           Write, Required, StoredReply, Outside,       routes::rebindOutsideAccount},
    {GetPlayerTurntableRecord,              Read,  Required, RunsAgain,   Short,         routes::drawsLeft},
    {UpdatePlayerTurntableRecord,           Read,  Required, RunsAgain,   Short,         routes::oldDailyCounter},
    {PlayerGetTurntableRewardRecord,        Write, Required, StoredReply, Short,         routes::dailyDraw},
    {PlayerGetTurntableRewardRecord_V2,     Write, Required, StoredReply, Short,         routes::adDiamondReward},
    {GetPlayerAdsGetKeyRecord,              Read,  Required, RunsAgain,   Short,         routes::keyVideosLeft},
    {UpdatePlayerAdsGetKeyRecord,           Read,  Required, RunsAgain,   Short,         routes::oldDailyCounter},
    {PlayerGetAdsKeyRecord,                 Write, Required, StoredReply, Short,         routes::adKeyReward},
    {GetPlayerAdsRewardsRecord,             Read,  Required, RunsAgain,   Short,         routes::sevenDayState},
    {PlayerGetAdsRewards,                   Write, Required, StoredReply, Short,         routes::sevenDayReward},
    {GetPlayerDailyFreeKeyRecord,           Write, Required, RunsAgain,   Short,         routes::dailyFreeKey},
    {GetPlayerClothCardRecord,              Read,  Required, RunsAgain,   Short,         routes::skinCards},
    {GetPlayerTurntableRecord_NeedAds,      Read,  Required, RunsAgain,   Short,         routes::freeDrawToday},
    {PlayerFiveDrawsByPayment,              Write, Required, StoredReply, Short,         routes::fivePaidDraws},
    {PlayerTenDrawsByPayment,               Write, Required, StoredReply, Short,         routes::tenPaidDraws},
    {CheckPlayerPayDraws,                   Write, Required, StoredReply, Short,         routes::waitingPaidDraws},
    {GetLastestNotice,                      Read,  Required, RunsAgain,   Short,         routes::latestNotices},
    {CheckPlayerEnding,                     Read,  Required, RunsAgain,   Short,         routes::mainStoryEnding},
    {UpdatePlayerUnlimitReplayPackage,      Write, Required, StoredReply, Short,         routes::buyUnlimitedReplay},
    {GetPlayerUnlimitReplayPackage,         Read,  Required, RunsAgain,   Short,         routes::unlimitedReplays},
    {GetUnlimitReplayPackage_KeyState,      Read,  Required, RunsAgain,   Short,         routes::unlimitedReplayPrices},
    {Connection_GetPlayerState,             Read,  Required, RunsAgain,   Short,         routes::playerState},
    {Connection_GetPlayerState_Continue,    Read,  Required, RunsAgain,   Short,         routes::playerStateToContinue},
    {Connection_GetPlayerSideStoryState,    Read,  Required, RunsAgain,   Short,         routes::sideStoryStateRecord},
    {Connection_GetShopItemlist,            Read,  Required, RunsAgain,   Short,         routes::shopLists},
};
// clang-format on

constexpr std::size_t kShortCap = 512;
// Twice the short cap and independent of the stories. The ParamCap comments in the header quote
// both fixed sizes, so change them together.
constexpr std::size_t kOutsideCap = 1024;

// The favourability record (1000) and the chosen-answer record (1201) grow with play: each branch
// adds an entry. Their caps leave each branch room for this many characters or questions, with
// ids of up to eight characters and full 32-bit numbers, plus the story and chapter ids.
constexpr std::size_t kCharactersPerBranch = 32;
// Comes to 21: eight characters for the name, eleven for the longest 32-bit number with its sign
// (-2147483648), and one for each of the two separators.
constexpr std::size_t kFavourabilityPair = 8 + 1 + 11 + 1;  // name ";" points "_"
// Together with the entry size below, this gives each branch 32 * 61 = 1952 bytes in the choices
// cap. A chapter averaging more questions per branch could outgrow the cap.
constexpr std::size_t kQuestionsPerBranch = 32;
// Comes to 61: eleven for the part number and one for the percent sign, then 48 for the answers
// and one for the closing semicolon. Each answer takes 12, an eleven-character number and one
// separator. Allowing a fifth answer would add another 12.
constexpr std::size_t kChoiceEntry = 11 + 1 + 4 * 12 + 1;  // part "%" up to four answers ";"
// Added once per record, not per branch. With no branches at all it is the whole computed size,
// which paramCapBytes then lifts to the short cap.
constexpr std::size_t kRecordHead = 32;                    // ids and separators before the record

// Sizes the record for the story with the most branches, not for the sum of all stories. Each
// branch costs 12 + 32 * 21 = 684 bytes, so stories of 3 and 10 branches give 32 + 10 * 684 =
// 6872. An empty list of stories gives 32.
std::size_t favourabilityCap(const std::vector<StoryRule>& stories) {
    std::size_t branches = 0;
    for (const auto& story : stories) branches = std::max(branches, story.branches.size());
    return kRecordHead + branches * (12 + kCharactersPerBranch * kFavourabilityPair);
}

// Sizes the record for the fullest single chapter of any story, since this record grows per
// chapter. With branch ids 11, 12 and 21 in one story, the chapters are 1, 1 and 2, so the largest
// count is 2 and the cap is 32 + 2 * 1952 = 3936 bytes.
std::size_t choicesCap(const std::vector<StoryRule>& stories) {
    std::size_t branches = 0;
    for (const auto& story : stories) {
        // Made anew for each story, so chapters with the same number in two stories are not added
        // together.
        std::map<int, std::size_t> perChapter;
        // Integer division drops the last digit of the branch id and leaves the chapter number, so
        // this relies on that id scheme. A chapter's count starts at zero on first use and is
        // raised before the comparison, so the branch at hand is included. Keeping the maximum
        // here saves a second pass over the map.
        for (const auto& b : story.branches) branches = std::max(branches, ++perChapter[b.id / 10]);
    }
    return kRecordHead + branches * kQuestionsPerBranch * kChoiceEntry;
}

}  // namespace

// The view points at a constant array that lives as long as the program, so callers may keep it.
// Its length follows the rows.
std::span<const RouteRule> routeTable() { return kRoutes; }

// The growing caps depend on the rules passed in, so a result holds only for those rules. Each
// call for a growing cap walks the stories again.
std::size_t paramCapBytes(ParamCap cap, const Rules& rules) {
    switch (cap) {
        case ParamCap::Short: return kShortCap;
        case ParamCap::Outside: return kOutsideCap;
        // The short cap acts as a floor here: without branches the computed size is just 32 bytes,
        // while a single branch already gives 716 and passes 512.
        case ParamCap::Favourability: return std::max(kShortCap, favourabilityCap(rules.stories));
        case ParamCap::Choices: return std::max(kShortCap, choicesCap(rules.stories));
    }
    // Reached only by a value outside the four enumerators; the smallest cap then applies.
    return kShortCap;
}

}  // namespace server
