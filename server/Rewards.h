#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/Database.h"

namespace server {

// The records of the draws and advertisement rewards: today's draws and key videos, the seven-day
// cycle, the skin cards won and the advertisement clicks. Every operation runs inside the caller's
// transaction.
class Rewards {
public:
    // What the player used of a game day; a new day starts from nothing.
    struct Daily {
        int drawsUsed = 0;
        int keyVideosUsed = 0;
    };
    static Daily daily(Connection& db, std::int64_t playerId, std::string_view day);
    // Replaces the counts of any earlier day.
    static void saveDaily(Connection& db, std::int64_t playerId, std::string_view day, const Daily& used);

    // The seven-day rewards claimed, and the game day of the latest ("" before the first).
    struct SevenDays {
        int claims = 0;
        std::string lastDay;
    };
    static SevenDays sevenDays(Connection& db, std::int64_t playerId);
    static void saveSevenDays(Connection& db, std::int64_t playerId, const SevenDays& cycle);

    // The skin cards won; kept once each.
    static std::vector<int> skinCards(Connection& db, std::int64_t playerId);
    static void addSkinCard(Connection& db, std::int64_t playerId, int cardId);

    // False, and nothing counted, for a new ad id beyond the player's cap of distinct ads.
    static constexpr std::int64_t kAdCap = 64;
    static bool countAdClick(Connection& db, std::int64_t playerId, int adId);
};

}  // namespace server
