// Members of the gameplay host that nothing in the game calls, and the developers' restart hook.
#include "foundation/Common_Valuable.h"
#include "gameplay/GamePlay_Manager.h"
#include "gameplay/GetCurrentChapterManager_Test.h"

std::string GamePlay_Manager::UpdateServerDivergenceData() {
    return Common_Valuable::UpdateServerDivergenceDataFromBranchEnd();
}

void GamePlay_Manager::SetTipsText(int memoID) { Common_Valuable::CurrentTipsid() = memoID; }

void GetCurrentChapterManager_Test::StartcurrentCS() {
    if (!currentCS) return;
    Game::current = currentCS->currentgame;
    if (auto* host = GamePlay_Manager::Share()) host->StartNewChapter();
}
