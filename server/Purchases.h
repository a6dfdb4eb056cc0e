#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/protocol/APIError.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/EconomyRules.h"

namespace server {

// A paid draw pack bought in the store, kept until a paid-draw request hands it out.
void recordDrawPack(Connection& db, std::int64_t playerId, int shopItem, int draws, std::int64_t now);
struct DrawPack {
    std::int64_t id = 0;
    int draws = 0;
};
// The packs not handed out yet, oldest first; of one shop item, only the oldest.
std::vector<DrawPack> openDrawPacks(Connection& db, std::int64_t playerId, std::optional<int> shopItem);
void handOutDrawPack(Connection& db, const DrawPack& pack);

// Store purchases, each granted once per order id inside the caller's transaction.
class Purchases {
public:
    // `storePublicKey` checks the store's signatures; without one every purchase is refused.
    Purchases(const EconomyRules& rules, const Economy& economy, std::string storePublicKey)
        : rules_(rules), economy_(economy), storeKey_(std::move(storePublicKey)) {}

    // Checks the receipt and grants the product as paid amounts to the player it names (a draw
    // pack is kept for the paid draws). Refusals, each its own: a receipt the store did not sign
    // for this order and product, an unknown product or no store key is 813; a receipt naming
    // another player is 805 (the order stays the buyer's); an order granted before is 835; a
    // one-time package bought before is 829.
    APIError grant(Connection& db, std::int64_t playerId, std::string_view orderId, std::string_view product,
                   std::string_view receipt, int request, std::int64_t now) const;

private:
    const EconomyRules& rules_;
    const Economy& economy_;
    std::string storeKey_;
};

}  // namespace server
