/*
 * Holds the number of parameters for each listed request and checks a parsed request against it.
 * RequestHandler's constructor looks up every route here and throws when one has no count. That is
 * why its run step can use the looked-up count without testing it, and it does so before the
 * session check and the route's own code. Login has no entry: it is handled ahead of the count
 * check, because a device model may itself hold "#".
 */
#include "server/RequestFields.h"

#include <map>

#include "net/protocol/APIRequestFunc.h"

namespace server {

namespace {

using F = APIRequestFunc;

// Built once, on the first call, and not changed afterwards. The map keeps the first of two
// entries with the same key without complaint, so look for an existing entry before adding one.
const std::map<F, std::size_t>& table() {
    // clang-format off
    static const std::map<F, std::size_t> counts{
        // No parameters.
        {F::CheckPlayerEnding, 0}, {F::CheckPlayerPayDraws, 0}, {F::GenTransferCode, 0},
        {F::GetPlayerAdsRewardsRecord, 0}, {F::GetPlayerClothCardRecord, 0}, {F::GetPlayerDailyFreeKeyRecord, 0},
        {F::GetPlayerTurntableRecord, 0}, {F::GetPlayerAdsGetKeyRecord, 0}, {F::GetPlayerTurntableRecord_NeedAds, 0},
        {F::GetPlayerUnlimitReplayPackage, 0}, {F::GetShopEventItemlist, 0}, {F::GetShopitemlist, 0},
        {F::GetUnlimitReplayPackage_KeyState, 0}, {F::GetWalletData, 0}, {F::Get_Config_Game, 0},
        {F::PlayerFiveDrawsByPayment, 0}, {F::PlayerTenDrawsByPayment, 0}, {F::PlayerGetAdsKeyRecord, 0},
        {F::PlayerGetAdsRewards, 0}, {F::PlayerGetTurntableRewardRecord, 0}, {F::UpdateRandomPassword, 0},
        {F::UpdatePlayerTurntableRecord, 0}, {F::UpdatePlayerAdsGetKeyRecord, 0}, {F::PlayerRevivalDiamond, 0},
        {F::EnableVoiceInPlaying, 0}, {F::PlayerUseChapterSkipTicket, 0},
        // One.
        {F::AddDiamond, 1}, {F::AddKey, 1}, {F::UseDiamond, 1}, {F::UseKey, 1}, {F::CheckPlayerRecord, 1},
        {F::CheckPlayerSideStoryRecord, 1}, {F::CheckPlayerUnlockSideStoryPermission, 1},
        {F::CheckShopEventItemValid, 1}, {F::Connection_GetPlayerSideStoryState, 1}, {F::GetChapterKeyState, 1},
        {F::GetFavorabilityRecord, 1}, {F::GetLastestNotice, 1}, {F::GetPlayerAchievementRecord, 1},
        {F::GetPlayerDivergenceRecord, 1}, {F::GetPlayerInfoSideStoryFragmentTotal, 1},
        {F::GetPlayerUnlockStoryRecord, 1}, {F::GetShopitemtextlist, 1}, {F::GetSideStoryState, 1},
        {F::Get_ply_info, 1}, {F::InsertPlayerEmptySideStoryRecord, 1}, {F::PlayerGetTurntableRewardRecord_V2, 1},
        {F::PlayerUnlockSideStory, 1}, {F::UpdateAdsClickCount, 1}, {F::UpdateLastLoginDevice, 1},
        {F::UpdatePlayerDivergenceRecord, 1}, {F::UpdatePlayerUnlimitReplayPackage, 1},
        // Two.
        {F::AddUnlockStoryRecord, 2}, {F::CheckPlayerUnlockStoryRecord, 2}, {F::Connection_GetPlayerState, 2},
        {F::Connection_GetPlayerState_Continue, 2}, {F::Connection_GetShopItemlist, 2},
        {F::GetDiamondQuestionRecord, 2}, {F::PlayerFinishStory, 2}, {F::PlayerGetSideStoryFragment, 2},
        {F::PlayerUnlockNewStoryWithAds, 2}, {F::TransferAccount, 2}, {F::UpdateDiamondQuestionRecord, 2},
        {F::UpdateFavorabilityRecord, 2}, {F::UpdateWalletData, 2},
        // Three.
        {F::GetPlayerChaprerFreeKeyRecord, 3}, {F::PlayerGetAchievement, 3}, {F::PlayerGetChapterFreeKey, 3},
        {F::PlayerReplayKey, 3}, {F::PlayerStorePurchase, 3}, {F::PlayerThirdPartyLoginInsert, 3},
        {F::PlayerThirdPartyLoginRecord, 3}, {F::PlayerThirdPartyLoginUpdate, 3}, {F::PlayerUnlockNewStory, 3},
        {F::UpdateQuestionAnsCount, 3},
    };
    // clang-format on
    return counts;
}

}  // namespace

std::optional<std::size_t> requestFieldCount(int number) {
    const auto it = table().find(static_cast<F>(number));
    if (it == table().end()) return std::nullopt;
    return it->second;
}

// The caller passes the count for this request's own number. With three expected, "a#b" parses to
// two parameters and is refused. Empty text parses to no parameters, which fits an expected count
// of zero but fails a count of one, hence the exception for the device name.
bool fieldsExact(const Request& request, std::size_t expected) {
    // A device name may be empty: its one field is then the empty text.
    if (expected == 1 && request.paramText.empty() &&
        request.number == static_cast<int>(F::UpdateLastLoginDevice))
        return true;
    return request.params.size() == expected;
}

}  // namespace server
