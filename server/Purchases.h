#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/protocol/APIError.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/EconomyRules.h"

namespace server {

// A paid draw pack bought in the store, kept until a paid-draw request hands it out.
void recordDrawPack(Connection& db, std::int64_t playerId, int shopItem, int draws, std::int64_t now);

// The receipt the store signs for one order: HMAC-SHA256 of "order;product" under the store key.
std::string storeReceipt(std::string_view storeKey, std::string_view orderId, std::string_view product);

// Store purchases, each granted once per order id inside the caller's transaction.
class Purchases {
public:
    Purchases(const EconomyRules& rules, const Economy& economy, std::string storeKey)
        : rules_(rules), economy_(economy), storeKey_(std::move(storeKey)) {}

    // Checks the receipt and grants the product as paid amounts (a draw pack is kept for the paid
    // draws). An order already granted succeeds granting nothing; a one-time package bought
    // before is 829; a receipt that does not match, an unknown product or no store key is 813.
    APIError grant(Connection& db, std::int64_t playerId, std::string_view orderId, std::string_view product,
                   std::string_view receipt, int request, std::int64_t now) const;

private:
    const EconomyRules& rules_;
    const Economy& economy_;
    std::string storeKey_;
};

}  // namespace server
