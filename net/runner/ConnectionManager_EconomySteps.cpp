// Runner steps of the economy requests and the story spends.
#include "net/runner/CatalogueStep.h"
#include "net/runner/ConnectionManager.h"

using runnersteps::step;

// Turns requests that move currency, read the shop, pay out rewards and spend on chapters into
// steps for the runner. Each method captures its arguments by value in a closure around one
// API_Vantor2 call and hands it to step() under the method's own name; the call is made when the
// runner runs the step and passes in the api. No closure captures the manager, so a step carries
// its whole input. None of these methods sets a token: markSteps gives the copies at each batch
// position a shared one, so a resend matches the first try unless the caller set its own.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_AddDiamond(int diamond_Amount) {
    return step("_ConnectServer_AddDiamond",
                [diamond_Amount](API_Vantor2& api) { return api.Add_Diamond(diamond_Amount); });
}

// Diamonds and keys go through separate calls, so granting both takes two steps. With
// AddDiamond(5) at position 0 and AddKey(1) at position 1, an unlisted failure of the key step
// restarts the next copy at position 1, and the diamonds are not added a second time.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_AddKey(int key_Amount) {
    return step("_ConnectServer_AddKey", [key_Amount](API_Vantor2& api) { return api.Add_Key(key_Amount); });
}

// The amount goes through with its sign unchanged: a spend of 30 is Use_Diamond(30), not a
// negative Add_Diamond.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UseDiamond(int diamond_Amount) {
    return step("_ConnectServer_UseDiamond",
                [diamond_Amount](API_Vantor2& api) { return api.Use_Diamond(diamond_Amount); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UseKey(int key_Amount) {
    return step("_ConnectServer_UseKey", [key_Amount](API_Vantor2& api) { return api.Use_Key(key_Amount); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetShopItemList() {
    return step("_ConnectServer_GetShopItemList", [](API_Vantor2& api) { return api.GetShopItemList(); });
}

// The language is fixed when the step is built; a change of language before the step runs does not
// reach it, so build a new step after a change.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetShopitemtextList(int lang) {
    return step("_ConnectServer_GetShopitemtextList",
                [lang](API_Vantor2& api) { return api.GetShopItemTextList(lang); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetEventShopItemList() {
    return step("_ConnectServer_GetEventShopItemList", [](API_Vantor2& api) { return api.GetEVTItemList(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_CheckEventItemValid(int EvtID) {
    return step("_ConnectServer_CheckEventItemValid",
                [EvtID](API_Vantor2& api) { return api.CheckEvtitemValid(EvtID); });
}

// Both arguments are plain ints, so swapping them still compiles. The story id comes first and the
// language second, here and in the API call.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetAllShopItemList(int storyid, int lang) {
    return step("_ConnectServer_GetAllShopItemList",
                [storyid, lang](API_Vantor2& api) { return api.GetAllShopitemList(storyid, lang); });
}

// Reads the remaining-rewards records through GetAdsDailyRewardRemainRecords. It is easily
// confused with _ConnectServer_GetPlayerDailyAdRewardRecord, which makes a different call.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerDailyRewardRemains() {
    return step("_ConnectServer_GetPlayerDailyRewardRemains",
                [](API_Vantor2& api) { return api.GetAdsDailyRewardRemainRecords(); });
}

// Updating the remains record and granting the diamonds are separate requests: this step does not
// call PlayerGetAdsDiamondReward, so a caller that wants both puts both in its batch.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdateAdsDiamondDailyRemainsRecord() {
    return step("_ConnectServer_UpdateAdsDiamondDailyRemainsRecord",
                [](API_Vantor2& api) { return api.UpdateAdsDiamondDailyRemainsRecord(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerGetDailyDrawReward() {
    return step("_ConnectServer_PlayerGetDailyDrawReward",
                [](API_Vantor2& api) { return api.PlayerGetDailyDrawReward(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerGetAdsDiamondReward(int rewardid) {
    return step("_ConnectServer_PlayerGetAdsDiamondReward",
                [rewardid](API_Vantor2& api) { return api.PlayerGetAdsDiamondReward(rewardid); });
}

// The key advertisements have three steps: this one reads the record, the next updates it and the
// third asks for the reward. None calls another; their order is the order in the batch, and a
// later one runs only after the earlier one succeeded.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetAdsKeyDailyRemainsRecord() {
    return step("_ConnectServer_GetAdsKeyDailyRemainsRecord",
                [](API_Vantor2& api) { return api.GetPlayerAdsKeyRecord(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdaterAdsKeyDailyRemainsRecord() {
    return step("_ConnectServer_UpdaterAdsKeyDailyRemainsRecord",
                [](API_Vantor2& api) { return api.UpdatePlayerAdsKeyRecord(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerGetAdsKeyReward() {
    return step("_ConnectServer_PlayerGetAdsKeyReward",
                [](API_Vantor2& api) { return api.PlayerGetAdsKeyRewardRecord(); });
}

// Reads the daily record through GetPlayerDailyRewardRecord; the reward itself is asked for by
// _ConnectServer_PlayerGetDailyAdReward.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerDailyAdRewardRecord() {
    return step("_ConnectServer_GetPlayerDailyAdRewardRecord",
                [](API_Vantor2& api) { return api.GetPlayerDailyRewardRecord(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerGetDailyAdReward() {
    return step("_ConnectServer_PlayerGetDailyAdReward",
                [](API_Vantor2& api) { return api.PlayerGetDailyAdReward(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerSkinRecord() {
    return step("_ConnectServer_GetPlayerSkinRecord",
                [](API_Vantor2& api) { return api.GetPlayerSkinRecord(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_CheckDailyDrawFirstAd() {
    return step("_ConnectServer_CheckDailyDrawFirstAd",
                [](API_Vantor2& api) { return api.CheckDailyDrawFirstAd(); });
}

// The number of draws is part of the API call, not an argument. Five and ten are the two sizes
// offered here, and another size would need its own call and its own step.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetFiveDrawsByPayment() {
    return step("_ConnectServer_GetFiveDrawsByPayment",
                [](API_Vantor2& api) { return api.GetFiveDrawsRewardByPayment(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetTenDrawsByPayment() {
    return step("_ConnectServer_GetTenDrawsByPayment",
                [](API_Vantor2& api) { return api.GetTenDrawsRewardByPayment(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_CheckPlayerPayDraw() {
    return step("_ConnectServer_CheckPlayerPayDraw",
                [](API_Vantor2& api) { return api.CheckPlayerPayDraw(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdateAdsCount(int ads_id) {
    return step("_ConnectServer_UpdateAdsCount",
                [ads_id](API_Vantor2& api) { return api.UpdateAdsClickCount(ads_id); });
}

// Passes any story and chapter on as given, unlike the advertisement variant further down, which
// refuses some before a request is made. playVoice is the value at build time, so a later change
// of the voice choice needs a new step.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UnlocknewChapter(int story_id, int chapter_id,
                                                                               bool playVoice) {
    return step("_ConnectServer_UnlocknewChapter", [story_id, chapter_id, playVoice](API_Vantor2& api) {
        return api.UnlockNewChapter(story_id, chapter_id, playVoice);
    });
}

// Takes the same arguments in the same order as the unlock but makes a different API call, so the
// caller must choose between unlock and replay before building the step.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_ReplayChapter(int story_id, int chapter_id,
                                                                            bool playVoice) {
    return step("_ConnectServer_ReplayChapter", [story_id, chapter_id, playVoice](API_Vantor2& api) {
        return api.Replaychapter(story_id, chapter_id, playVoice);
    });
}

// The second id is a branch, where the neighbouring unlock and replay steps take a chapter. Both
// are ints, so the compiler does not catch a mix-up.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerFinishChapter(int story_id,
                                                                                  int branch_id) {
    return step("_ConnectServer_PlayerFinishChapter", [story_id, branch_id](API_Vantor2& api) {
        return api.PlayerFinishChapter(story_id, branch_id);
    });
}

// Takes no price or position, so nothing is fixed when the step is built: any state the API call
// reads, it reads when the step runs.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_DiamondRevival() {
    return step("_ConnectServer_DiamondRevival", [](API_Vantor2& api) { return api.DiamondRevival(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_EnablingVoiceInGame() {
    return step("_ConnectServer_EnablingVoiceInGame",
                [](API_Vantor2& api) { return api.EnablingVoiceInGame(); });
}

// Three ints in the order story, chapter, key. The record step below takes the same three in the
// same order, so a check and a claim for one key must be given identical values.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerGetFreeChapterKey(int storyid,
                                                                                      int chapterid,
                                                                                      int keyid) {
    return step("_ConnectServer_PlayerGetFreeChapterKey", [storyid, chapterid, keyid](API_Vantor2& api) {
        return api.PlayerGetFreeChapterKey(storyid, chapterid, keyid);
    });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerFreeChapterKeyRecord(int storyid,
                                                                                            int chapterid,
                                                                                            int keyid) {
    return step("_ConnectServer_GetPlayerFreeChapterKeyRecord",
                [storyid, chapterid, keyid](API_Vantor2& api) {
                    return api.GetPlayerFreeChapterKeyRecord(storyid, chapterid, keyid);
                });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerUseChapterSkipTicket() {
    return step("_ConnectServer_PlayerUseChapterSkipTicket",
                [](API_Vantor2& api) { return api.PlayerUseChapterSkipTicket(); });
}

// Only the chapter is passed; no story id goes with it.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdateServerUnlimitReplayChapter(int chapter) {
    return step("_ConnectServer_UpdateServerUnlimitReplayChapter",
                [chapter](API_Vantor2& api) { return api.UpdateServerUnlimitRecord(chapter); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerUnlimitReplayChapterRecord() {
    return step("_ConnectServer_GetPlayerUnlimitReplayChapterRecord",
                [](API_Vantor2& api) { return api.GetPlayerUnlimitReplayRecord(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetUnlimitReplayPackageKeyRequirement() {
    return step("_ConnectServer_GetUnlimitReplayPackageKeyRequirement",
                [](API_Vantor2& api) { return api.GetUnlimitReplayPackageKeyRequirement(); });
}

// The range check sits inside the closure, so it is made when the step runs, not when it is built:
// the caller gets a step even for a chapter that will be refused. Story 1 with chapter 2 passes
// both tests and is sent; story 1 with chapter 3 fails the second test, and story 2 with chapter 1
// the first.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UnlocknewChapter_WithAds(int story_id,
                                                                                       int chapter_id) {
    // The return type is spelled out because one path returns {}, from which a lambda cannot
    // deduce a type.
    return step("_ConnectServer_UnlocknewChapter_WithAds",
                [story_id, chapter_id](API_Vantor2& api) -> engine::Routine {
                    // An advertisement unlocks only the first branches of the main story.
                    if (story_id != 1 || chapter_id > 2) {
                        engine::Log::warning(
                            "_ConnectServer_UnlocknewChapter_WithAds: branch " + std::to_string(chapter_id) +
                            " of story " + std::to_string(story_id) + " is not unlocked by an advertisement");
                        // An empty routine ends the step without calling the API, so no unlock
                        // request goes out and this closure leaves the manager's result untouched.
                        return {};
                    }
                    return api.Unlocknewchapter_withAds(story_id, chapter_id);
                });
}

// The question text is moved into the closure, which then owns it; the caller's own string can
// change or go away before the step runs.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdatePlayerPayQuestionDiamondRecord(
    int chapter_id, std::string question_content) {
    return step("_ConnectServer_UpdatePlayerPayQuestionDiamondRecord",
                [chapter_id, question_content = std::move(question_content)](API_Vantor2& api) {
                    // The closure is not mutable, so its text is const here and cannot be moved
                    // out by the call.
                    return api.UpdatePlayerPayQuestionDiamondRecord(chapter_id, question_content);
                });
}

// All three arguments are strings, so a wrong order compiles: order id, product, receipt, the same
// as in PlayerStorePurchase. The closure keeps its own copies, so the purchase data stays
// available until the step runs.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerStorePurchase(std::string orderId,
                                                                                  std::string product,
                                                                                  std::string receipt) {
    return step("_ConnectServer_PlayerStorePurchase", [orderId, product, receipt](API_Vantor2& api) {
        return api.PlayerStorePurchase(orderId, product, receipt);
    });
}
