// The gameplay host's wrappers that only the older reward panels call.
#include "gameplay/GamePlay_Manager.h"
#include "net/runner/ConnectionManager.h"

void GamePlay_Manager::Connection_GetPlayerDailyRewardRecords(std::function<void(bool)> then) {
    // The completion tests this reference before it touches the host, but runs a given `then`
    // either way, so the caller still hears the result.
    engine::Ref<GamePlay_Manager> self(this);
    // A retry calls the whole method again with the same `then`, which builds a fresh batch and
    // completion.
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetPlayerDailyRewardRemains()}; },
              Again([then](GamePlay_Manager& m) { m.Connection_GetPlayerDailyRewardRecords(then); }),
              [self, then](bool success) {
                  if (self) self->UpdateRewardCountToRewardPanel(success);
                  if (then) then(success);
              });
}

void GamePlay_Manager::Connection_GetAdsKeyDailyRemainsRecord() {
    SendBatch([](ConnectionManager& cm) { return StepList{cm._ConnectServer_GetAdsKeyDailyRemainsRecord()}; },
              Again([](GamePlay_Manager& m) { m.Connection_GetAdsKeyDailyRemainsRecord(); }), [](bool) {});
}
