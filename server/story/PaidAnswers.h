#pragma once

#include <cstdint>
#include <string>

#include "server/Database.h"

namespace server {

// The paid answers a player bought (`paid_answers`). The only writer of its table; every operation
// runs inside the caller's transaction.
class PaidAnswers {
public:
    static bool paid(Connection& db, std::int64_t playerId, int storyId, int chapterId, int part, int answer);
    static void add(Connection& db, std::int64_t playerId, int storyId, int chapterId, int part, int answer);
    // The chapter's paid answers, "part_answer" joined by ";"; "-1" for none.
    static std::string text(Connection& db, std::int64_t playerId, int storyId, int chapterId);
};

}  // namespace server
