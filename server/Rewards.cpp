/*
 * Reads and writes the players' reward records, one table for each kind. The daily counts and the
 * seven-day cycle are read whole, changed by the caller and saved whole, so the read and the save
 * belong in one transaction. Card wins and ad clicks are single statements on rows of their own.
 */
#include "server/Rewards.h"

namespace server {

Rewards::Daily Rewards::daily(Connection& db, std::int64_t playerId, std::string_view day) {
    auto query =
        db.prepare("SELECT draws_used, key_videos_used FROM daily_counters WHERE player_id = ? AND day = ?");
    query.bind(1, playerId).bind(2, day);
    // The stored row may be from an earlier day; it then doesn't match and the counts start at
    // zero, with no reset needed.
    if (!query.step()) return {};
    return {static_cast<int>(query.integer(0)), static_cast<int>(query.integer(1))};
}

void Rewards::saveDaily(Connection& db, std::int64_t playerId, std::string_view day, const Daily& used) {
    db.prepare(
          "INSERT INTO daily_counters (player_id, day, draws_used, key_videos_used) VALUES (?1, ?2, ?3, ?4) "
          "ON CONFLICT (player_id) DO UPDATE SET day = ?2, draws_used = ?3, key_videos_used = ?4")
        .bind(1, playerId)
        .bind(2, day)
        .bind(3, static_cast<std::int64_t>(used.drawsUsed))
        .bind(4, static_cast<std::int64_t>(used.keyVideosUsed))
        .run();
}

Rewards::SevenDays Rewards::sevenDays(Connection& db, std::int64_t playerId) {
    auto query = db.prepare("SELECT claims, last_day FROM seven_days WHERE player_id = ?");
    query.bind(1, playerId);
    if (!query.step()) return {};
    return {static_cast<int>(query.integer(0)), query.text(1)};
}

void Rewards::saveSevenDays(Connection& db, std::int64_t playerId, const SevenDays& cycle) {
    db.prepare(
          "INSERT INTO seven_days (player_id, claims, last_day) VALUES (?1, ?2, ?3) "
          "ON CONFLICT (player_id) DO UPDATE SET claims = ?2, last_day = ?3")
        .bind(1, playerId)
        .bind(2, static_cast<std::int64_t>(cycle.claims))
        .bind(3, cycle.lastDay)
        .run();
}

std::vector<int> Rewards::skinCards(Connection& db, std::int64_t playerId) {
    auto query = db.prepare("SELECT card_id FROM skin_cards WHERE player_id = ?");
    query.bind(1, playerId);
    return query.ids();
}

void Rewards::addSkinCard(Connection& db, std::int64_t playerId, int cardId) {
    db.prepare("INSERT OR IGNORE INTO skin_cards (player_id, card_id) VALUES (?, ?)")
        .bind(1, playerId)
        .bind(2, cardId)
        .run();
}

bool Rewards::countAdClick(Connection& db, std::int64_t playerId, int adId) {
    // One row comes back: the player's distinct ads, and 1 or 0 for whether this ad is among them.
    // Without coalesce the sum over no rows would be NULL.
    auto count =
        db.prepare("SELECT count(*), coalesce(sum(ad_id = ?), 0) FROM ad_clicks WHERE player_id = ?");
    count.bind(1, adId).bind(2, playerId);
    // The cap stops new ads only. With 64 ads on record a known one still counts up, while a 65th
    // is refused.
    if (count.step() && count.integer(1) == 0 && count.integer(0) >= kAdCap) return false;
    db.prepare(
          "INSERT INTO ad_clicks (player_id, ad_id, clicks) VALUES (?, ?, 1) "
          "ON CONFLICT (player_id, ad_id) DO UPDATE SET clicks = clicks + 1")
        .bind(1, playerId)
        .bind(2, adId)
        .run();
    return true;
}

}  // namespace server
