/*
 * Turns a signed store receipt into paid currency, a stored draw pack or an owned package, and
 * records the order. The purchases table serves both as the guard against granting an order twice
 * and as the count behind sell limits. Draw packs have their own table, where they wait until
 * handOutDrawPack marks them. The checks and writes of grant belong together, so they rely on the
 * caller's transaction.
 */
#include "server/Purchases.h"

#include "base/OutsideProofs.h"
#include "server/Clock.h"

namespace server {

namespace {

constexpr std::size_t kOrderIdCap = 128;

// The values are matched against the type of a shop rule.
enum ShopType { kPackage = 1, kDiamonds = 2, kKeys = 3, kSkipTickets = 4, kDrawPack = 5 };

// Looks across all players, so an order granted to one account is known for every other.
bool orderKnown(Connection& db, std::string_view orderId) {
    auto query = db.prepare("SELECT 1 FROM purchases WHERE order_id = ?");
    query.bind(1, orderId);
    return query.step();
}

int timesBought(Connection& db, std::int64_t playerId, int shopItem) {
    auto query = db.prepare("SELECT count(*) FROM purchases WHERE player_id = ? AND shop_item = ?");
    query.bind(1, playerId).bind(2, shopItem);
    return query.step() ? static_cast<int>(query.integer(0)) : 0;
}

}  // namespace

void recordDrawPack(Connection& db, std::int64_t playerId, int shopItem, int draws, std::int64_t now) {
    db.prepare("INSERT INTO draw_packs (player_id, shop_item, draws, bought_at) VALUES (?, ?, ?, ?)")
        .bind(1, playerId)
        .bind(2, shopItem)
        .bind(3, draws)
        .bind(4, now)
        .run();
}

std::vector<DrawPack> openDrawPacks(Connection& db, std::int64_t playerId, std::optional<int> shopItem) {
    auto packs =
        shopItem
            ? db.prepare(
                  "SELECT id, draws FROM draw_packs WHERE player_id = ? AND handed_out = 0 AND shop_item "
                  "= ? "
                  "ORDER BY id LIMIT 1")
            : db.prepare(
                  "SELECT id, draws FROM draw_packs WHERE player_id = ? AND handed_out = 0 ORDER BY id");
    packs.bind(1, playerId);
    // The second placeholder exists only in the query for one shop item.
    if (shopItem) packs.bind(2, *shopItem);
    std::vector<DrawPack> open;
    while (packs.step()) open.push_back({packs.integer(0), static_cast<int>(packs.integer(1))});
    return open;
}

// The row is kept with its flag set, which is what takes it out of openDrawPacks.
void handOutDrawPack(Connection& db, const DrawPack& pack) {
    db.prepare("UPDATE draw_packs SET handed_out = 1 WHERE id = ?").bind(1, pack.id).run();
}

APIError Purchases::grant(Connection& db, std::int64_t playerId, std::string_view orderId,
                          std::string_view product, std::string_view receipt, int request,
                          std::int64_t now) const {
    if (storeKey_.empty() || orderId.empty() || orderId.size() > kOrderIdCap || product.empty())
        return APIError::WrongArguments;
    // The signature is checked before the buyer is read, so the player id compared next comes from
    // a receipt that passed.
    if (!base::checkStoreReceipt(storeKey_, orderId, product, receipt)) return APIError::WrongArguments;
    if (base::receiptBuyer(receipt) != playerId) return APIError::WrongPlayerId;
    if (orderKnown(db, orderId)) return APIError::UpdateDBBuyEventFail;
    const ShopItemRule* item = nullptr;
    // There is no break, so if two shop items share a product name the later one is used.
    for (const auto& candidate : rules_.shop)
        if (candidate.product == product) item = &candidate;
    if (!item) return APIError::WrongArguments;
    // A limit of 0 means no limit. With a limit of 1, one earlier purchase makes 1 >= 1 and
    // refuses the second.
    if (item->sellLimit > 0 && timesBought(db, playerId, item->id) >= item->sellLimit)
        return APIError::TargetShopItemNotEabled;
    APIError granted = APIError::NoError;
    switch (item->type) {
        case kDiamonds:
            granted = economy_.add(db, playerId, Currency::Diamond, 0, item->amount, request);
            break;
        case kKeys: granted = economy_.add(db, playerId, Currency::Key, 0, item->amount, request); break;
        case kSkipTickets:
            granted = economy_.add(db, playerId, Currency::SkipTicket, 0, item->amount, request);
            break;
        case kDrawPack: {
            // The number of draws comes from the drawPacks rules, not from the item's amount; an
            // item without an entry is refused before anything is written.
            const auto pack = rules_.drawPacks.find(item->id);
            if (pack == rules_.drawPacks.end()) return APIError::WrongArguments;
            recordDrawPack(db, playerId, item->id, pack->second, now);
            break;
        }
        // No balance moves here; the purchases row written below is the whole record of ownership.
        case kPackage: break;  // owned from now on: its contents are the game's
        default: return APIError::WrongArguments;
    }
    // Leaves before the order is recorded, so a failed grant does not use up the order id.
    if (granted != APIError::NoError) return granted;
    db.prepare("INSERT INTO purchases (order_id, player_id, shop_item, bought_at) VALUES (?, ?, ?, ?)")
        .bind(1, orderId)
        .bind(2, playerId)
        .bind(3, item->id)
        .bind(4, now)
        .run();
    return APIError::NoError;
}

}  // namespace server
