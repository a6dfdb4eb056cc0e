// Runner steps of story progress, the story records, side stories and achievements.
#include "net/runner/CatalogueStep.h"
#include "net/runner/ConnectionManager.h"

using runnersteps::step;

// Builds the runner steps for story progress, story records, side stories and achievements. Each
// method pairs a step name with a lambda that makes one call on the API_Vantor2 it is given, so
// calling a method here only prepares a step; the request is made when the lambda runs. The
// arguments are captured by copy because the lambda can outlive the method's parameters. No
// argument is checked and no token is set here: callers such as HostRequests and PendingRewards
// gather the steps in a StepList, and PendingRewards adds the tokens.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetStoryChapterState(int story_id) {
    return step("_ConnectServer_GetStoryChapterState",
                [story_id](API_Vantor2& api) { return api.GetChapterKeyState(story_id); });
}

// Takes no id: the record asked for is fixed to 1, the same id
// HostRequests::Connect_UpdateServerDivergenceKey writes. Changing one side alone would read a
// different record from the one written.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetBranchDivergenceKey() {
    return step("_ConnectServer_GetBranchDivergenceKey",
                [](API_Vantor2& api) { return api.GetDivergenceRecord(1); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerPayQuestionDiamondRecord(
    int story_id, int chapter_id) {
    return step("_ConnectServer_GetPlayerPayQuestionDiamondRecord", [story_id, chapter_id](API_Vantor2& api) {
        return api.GetPlayerPayQuestionDiamondRecord(story_id, chapter_id);
    });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerSideStoryRecord(int storyid) {
    return step("_ConnectServer_GetPlayerSideStoryRecord",
                [storyid](API_Vantor2& api) { return api.GetPlayerSideStoryRecord(storyid); });
}

// Keyed by ssid, as the unlock step is, while the record, fragment info and state reads take a
// storyid. Both are plain ints, so the compiler does not catch one passed for the other.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_CheckSideStoryUnlockPermission(int ssid) {
    return step("_ConnectServer_CheckSideStoryUnlockPermission",
                [ssid](API_Vantor2& api) { return api.CheckSideStoryUnlockPermission(ssid); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerFragmentInfo(int storyid) {
    return step("_ConnectServer_GetPlayerFragmentInfo",
                [storyid](API_Vantor2& api) { return api.GetPlayerFragmentInfo(storyid); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerAchievementRecord(int storyid) {
    return step("_ConnectServer_GetPlayerAchievementRecord",
                [storyid](API_Vantor2& api) { return api.GetPlayerAchievementRecord(storyid); });
}

// The step name and the request differ here: the step called IHR makes the CPUCR call, so a search
// for one does not find the other.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_IHR(int story_id, int chapter_id) {
    return step("_ConnectServer_IHR",
                [story_id, chapter_id](API_Vantor2& api) { return api.CPUCR(story_id, chapter_id); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_AddUCRecord(int story_id, int chapter_id) {
    return step("_ConnectServer_AddUCRecord",
                [story_id, chapter_id](API_Vantor2& api) { return api.AddUCRecord(story_id, chapter_id); });
}

// Named after the story, but the call is GetPlayerUnlockChapterRecord; one request takes the story
// id alone, with no chapter.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerUnlockStoryRecord(int story_id) {
    return step("_ConnectServer_GetPlayerUnlockStoryRecord",
                [story_id](API_Vantor2& api) { return api.GetPlayerUnlockChapterRecord(story_id); });
}

// The text is passed on unparsed. The lambda holds its own copy and cannot modify it, so running
// the step again would pass the same text.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdateFavoravilityRecord(int story_id,
                                                                                       std::string fav_data) {
    return step("_ConnectServer_UpdateFavoravilityRecord", [story_id, fav_data](API_Vantor2& api) {
        return api.UpdateStoryFavorability(story_id, fav_data);
    });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetFavoravilityRecord() {
    return step("_ConnectServer_GetFavoravilityRecord",
                [](API_Vantor2& api) { return api.GetStoryFavorability(); });
}

// Carries neither a player nor a story id; the text alone goes to UpdateWalletCashAmount, in
// whatever form the caller gave it.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdateWalletData(std::string wal_data) {
    return step("_ConnectServer_UpdateWalletData",
                [wal_data](API_Vantor2& api) { return api.UpdateWalletCashAmount(wal_data); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetWalletData() {
    return step("_ConnectServer_GetWalletData", [](API_Vantor2& api) { return api.GetWalletCashAmount(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdateBranchDivergenceKey(
    int storyid, std::string divergenceString) {
    return step("_ConnectServer_UpdateBranchDivergenceKey", [storyid, divergenceString](API_Vantor2& api) {
        return api.UpdateDivergenceRecord(storyid, divergenceString);
    });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdatePlayerQuestionAnsRecord(
    int story_id, int chapter_id, std::string question_content) {
    return step("_ConnectServer_UpdatePlayerQuestionAnsRecord",
                [story_id, chapter_id, question_content](API_Vantor2& api) {
                    return api.UpdatePlayerQuestionAnsRecord(story_id, chapter_id, question_content);
                });
}

// PendingRewards rebuilds this step from a kept reward's three numbers by position: {1, 2, 7}
// becomes story 1, type 2, achievement 7. Reordering these parameters would still compile, but
// rewards already kept would be sent with their numbers swapped.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerGetAchievement(int story_id,
                                                                                   int achievementtype,
                                                                                   int achievementid) {
    return step("_ConnectServer_PlayerGetAchievement",
                [story_id, achievementtype, achievementid](API_Vantor2& api) {
                    return api.PlayerGetAchievement(story_id, achievementtype, achievementid);
                });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerUnlockSideStory(int ssid) {
    return step("_ConnectServer_PlayerUnlockSideStory",
                [ssid](API_Vantor2& api) { return api.UnlockPlayerSideStory(ssid); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetSideStoryState(int storyid) {
    return step("_ConnectServer_GetSideStoryState",
                [storyid](API_Vantor2& api) { return api.GetSideStoryState(storyid); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_SetPlayerSideStoryEmptyRecord(int storyid) {
    return step("_ConnectServer_SetPlayerSideStoryEmptyRecord",
                [storyid](API_Vantor2& api) { return api.SetPlayerSideStoryEmptyRecord(storyid); });
}

// Also rebuilt by PendingRewards, from exactly two kept numbers: {4, 2} becomes ssid 4, fragment
// 2. The reward's token is set on the returned step, before the batch is sent.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_PlayerGetSideStoryFragment(int ssid,
                                                                                         int fragment) {
    return step("_ConnectServer_PlayerGetSideStoryFragment", [ssid, fragment](API_Vantor2& api) {
        return api.PlayerGetSideStoryFragment(ssid, fragment);
    });
}
