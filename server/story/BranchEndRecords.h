#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/Database.h"

namespace server {

// The records a branch end writes, each replacing the one stored for its branch or chapter:
// favourability and wallet per branch (`favourability`, `wallets`), chosen answers per chapter
// (`question_answers`). The only writer of its tables; every operation runs inside the caller's
// transaction.
class BranchEndRecords {
public:
    static void setFavourability(Connection& db, std::int64_t playerId, int storyId, int branchId,
                                 std::string_view pairs);
    // "branch^pairs" per branch joined by "%". The client re-reads favourability only from a
    // non-empty text, so "none" is empty here.
    static std::string favourability(Connection& db, std::int64_t playerId, int storyId);

    static void setWallet(Connection& db, std::int64_t playerId, int storyId, int branchId, int cash);
    // "branch;cash" per branch joined by "%"; "-1" for none.
    static std::string wallet(Connection& db, std::int64_t playerId, int storyId);

    static void setQuestionAnswers(Connection& db, std::int64_t playerId, int storyId, int chapterId,
                                   std::string_view choices);
};

}  // namespace server
