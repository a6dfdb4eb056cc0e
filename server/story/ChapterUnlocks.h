#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "server/Database.h"

namespace server {

// Chapters unlocked on their own, outside the branch unlocks (`chapter_unlock_records`), and the
// chapters a player holds either way. The only writer of its table; every operation runs inside
// the caller's transaction.
class ChapterUnlocks {
public:
    // Recorded once.
    static void add(Connection& db, std::int64_t playerId, int storyId, int chapterId);
    // "1" when the player holds an unlock of any branch of the chapter or a chapter-unlock record.
    static std::string flag(Connection& db, std::int64_t playerId, int storyId, int chapterId);
    // The chapters with a branch unlock or a chapter-unlock record, in order.
    static std::vector<int> chapters(Connection& db, std::int64_t playerId, int storyId);
};

}  // namespace server
