#include "net/runner/StorePurchaseSteps.h"

#include "base/Sha256.h"
#include "engine/services/StoreProducts.h"
#include "net/catalogue/ShopItem.h"
#include "net/runner/ConnectionManager.h"

std::string PackDrawToken(std::string_view orderId) {
    return base::sha256Hex("draw pack " + std::string(orderId));
}

StepList StorePurchaseSteps(ConnectionManager& cm, const engine::StoreOrder& order, int shopitemid) {
    StepList steps{cm._ConnectServer_PlayerStorePurchase(order.orderId, order.productId, order.receipt)};
    std::shared_ptr<RunnerStep> draws;
    if (shopitemid == static_cast<int>(ShopItemId::draw_5_times))
        draws = cm._ConnectServer_GetFiveDrawsByPayment();
    if (shopitemid == static_cast<int>(ShopItemId::draw_10_times))
        draws = cm._ConnectServer_GetTenDrawsByPayment();
    if (draws) {
        // The order names the pack's draws: the same order delivered again after a stop gets the
        // cards the server drew the first time.
        draws->setToken(PackDrawToken(order.orderId));
        steps.push_back(draws);
    }
    // Last, so the counts shown include what the cards granted.
    steps.push_back(cm._ConnectServer_Get_PlayerInformation(-1));
    return steps;
}
