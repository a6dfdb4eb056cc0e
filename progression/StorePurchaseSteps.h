#pragma once

#include "net/runner/ConnectionBatch.h"

namespace engine {
struct StoreOrder;
}
class ConnectionManager;

// What a charged store order sends: the order to the server, the player's currencies, then the
// cards of a bought draw pack (231 five, 232 ten).
StepList StorePurchaseSteps(ConnectionManager& cm, const engine::StoreOrder& order, int shopitemid);
