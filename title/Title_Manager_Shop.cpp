// The title's wrapper of a store purchase.
#include "engine/services/StoreProducts.h"
#include "net/runner/ConnectionManager.h"
#include "progression/StorePurchaseSteps.h"
#include "title/Title_Manager.h"

// A retry goes through this wrapper again with the same order and shop item. The lambda keeps
// copies of both, and StorePurchaseSteps builds a new list of steps for each send.
void Title_Manager::Connection_PlayerStorePurchase(engine::StoreOrder order, int shopitemid, CallBack done) {
    SendBatch(
        [order, shopitemid](ConnectionManager& cm) { return StorePurchaseSteps(cm, order, shopitemid); },
        Again([order, shopitemid, done](Title_Manager& t) {
            t.Connection_PlayerStorePurchase(order, shopitemid, done);
        }),
        std::move(done));
}
