// What the dialogue and the scene switcher ask of the host beyond the HUD, the media and the camera
// effects: the switch state and the player-information request.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/runner/ConnectionManager.h"
#include "story/ChapterPlayLinks.h"

bool GamePlay_Manager::SceneChangeRunning() const {
    return ChapterPlayLinks::SceneChanging();
}

void GamePlay_Manager::Connection_GetPlayerInformationWithAction(std::function<void(bool success)> done) {
    ConnectionManager* runner = ConnectionManager::Share();
    if (!runner) {
        engine::Log::warning("gameplay: no request runner; the player information was not refreshed");
        if (done) done(false);
        return;
    }
    engine::Ref<GamePlay_Manager> self(this);
    runner->SetRetryAction([self, done] {
        if (self) self->Connection_GetPlayerInformationWithAction(done);
    });
    runner->SetConnectionMethod(
        ConnectionBatch::Of([runner] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }),
        [self, done](bool success) {
            if (success && self) self->UpdateAssetUI();
            if (done) done(success);
        },
        0, true);
}

void GamePlay_Manager::Connection_EnableVoiceModeInGame() {
    engine::Log::warning("gameplay: the voice-mode request is not part of the game yet; skipped");
}
