/*
 * Builds the list of server steps for one paid store order: two steps common to every order and an
 * extra one for a draw pack.
 */
#include "progression/StorePurchaseSteps.h"

#include "engine/services/StoreProducts.h"
#include "net/runner/ConnectionManager.h"
#include "progression/ShopItem.h"

StepList StorePurchaseSteps(ConnectionManager& cm, const engine::StoreOrder& order, int shopitemid) {
    StepList steps{cm._ConnectServer_PlayerStorePurchase(order.orderId, order.productId, order.receipt),
                   cm._ConnectServer_Get_PlayerInformation(-1)};
    // A draw pack ends up with three steps, an item that is neither pack with two.
    if (shopitemid == static_cast<int>(ShopItemId::draw_5_times))
        steps.push_back(cm._ConnectServer_GetFiveDrawsByPayment());
    if (shopitemid == static_cast<int>(ShopItemId::draw_10_times))
        steps.push_back(cm._ConnectServer_GetTenDrawsByPayment());
    return steps;
}
