// The gameplay scene's wrapper of a store purchase.
#include "engine/services/StoreProducts.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/runner/ConnectionManager.h"
#include "progression/StorePurchaseSteps.h"

// Sends one purchase as a batch of StorePurchaseSteps. The callback given to Again enters this
// method anew with the same order, item id and done, so a repeat takes the same route as the first
// attempt.
void GamePlay_Manager::Connection_PlayerStorePurchase(engine::StoreOrder order, int shopitemid,
                                                      std::function<void(bool)> done) {
    SendBatch(
        [order, shopitemid](ConnectionManager& cm) { return StorePurchaseSteps(cm, order, shopitemid); },
        Again([order, shopitemid, done](GamePlay_Manager& m) {
            m.Connection_PlayerStorePurchase(order, shopitemid, done);
        }),
        std::move(done));
}
