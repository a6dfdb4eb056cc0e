#include "server/Rewards.h"

namespace server {

void Rewards::countAdClick(Connection& db, std::int64_t playerId, int adId) {
    db.prepare(
          "INSERT INTO ad_clicks (player_id, ad_id, clicks) VALUES (?, ?, 1) "
          "ON CONFLICT (player_id, ad_id) DO UPDATE SET clicks = clicks + 1")
        .bind(1, playerId)
        .bind(2, adId)
        .run();
}

}  // namespace server
