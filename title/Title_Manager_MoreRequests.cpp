// The title's wrappers no screen of the game calls, on the same pattern as the others.
#include "engine/WhileLives.h"
#include "foundation/Common_Valuable.h"
#include "net/runner/ConnectionManager.h"
#include "title/Title_Manager.h"

// Takes the continue record instead of the plain player state, but otherwise asks for the same
// story and chapter states as Connection_GetPlayerState_FastStartVersion_InServer and ends in the
// same completion. That completion starts LoadingScene on success without the StaleSavedGame
// catch-up that GetContinueGameState_InServer runs first.
void Title_Manager::Connection_GetContinueGameState_FastStartVersion_InServer(int story_id, int chapter_id) {
    SendBatch(
        [story_id, chapter_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerStateContinue(story_id, chapter_id),
                            cm._ConnectServer_CheckPlayerStoryState(story_id),
                            cm._ConnectServer_GetStoryChapterState(story_id)};
        },
        engine::WhileLives(*this, &Title_Manager::GetPlayState_FastStartVersion_InServer));
}

void Title_Manager::Connect_UseKey(int key_Amount) {
    SendBatch([key_Amount](ConnectionManager& cm) { return StepList{cm._ConnectServer_UseKey(key_Amount)}; },
              engine::WhileLives(*this, &Title_Manager::UseKey_Callback));
}

// Spends exactly one key and reads the player information in the same batch, so the key count is
// asked for again before the caller goes on. Connect_UseKey has no such read. The callback is
// passed on unwrapped, so a caller that may be destroyed first has to guard it itself.
void Title_Manager::Connection_ReplayChapterWithUseKey(CallBack callback) {
    SendBatch(
        [](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_UseKey(1), cm._ConnectServer_Get_PlayerInformation(-1)};
        },
        callback);
}

void Title_Manager::Connection_GetPlayerPayQuestionDiamondRecord(int story_id, int chapter_id) {
    SendBatch(
        [story_id, chapter_id](ConnectionManager& cm) {
            return StepList{cm._ConnectServer_GetPlayerPayQuestionDiamondRecord(story_id, chapter_id)};
        },
        engine::WhileLives(*this, &Title_Manager::Empty_CallBack));
}

void Title_Manager::Connection_UpdateAdsCount(int ads_id) {
    SendBatch([ads_id](ConnectionManager& cm) { return StepList{cm._ConnectServer_UpdateAdsCount(ads_id)}; },
              engine::WhileLives(*this, &Title_Manager::Empty_CallBack));
}

void Title_Manager::Connection_GetServerFavorability(CallBack callback) {
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetFavoravilityRecord()}; },
              callback);
}

// ---- completions

// The keys' new count arrives with the next player information.
void Title_Manager::UseKey_Callback(bool) {}

// The lone co_return is what makes this a coroutine: it finishes when first run, with no wait.
engine::Routine Title_Manager::testfunction() { co_return; }

// The chapter id is read when the reply arrives, not when the unlock was sent, so a choice changed
// in between is the one that starts. The story id is fixed at 1.
void Title_Manager::UnlockKey_Callback(bool success) {
    if (success) Connection_GetPlayerState_InServer(1, Common_Valuable::choose_chapter_id);
}
