#pragma once

#include <string>
#include <string_view>

#include "net/runner/ConnectionBatch.h"

namespace engine {
struct StoreOrder;
}
class ConnectionManager;

// What a charged store order sends: the order to the server, the cards of a bought draw pack (231
// five, 232 ten), then the player's currencies.
StepList StorePurchaseSteps(ConnectionManager& cm, const engine::StoreOrder& order, int shopitemid);
// The token of the paid draws of the pack bought with `orderId`.
std::string PackDrawToken(std::string_view orderId);
