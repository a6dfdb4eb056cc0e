#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/Database.h"
#include "server/Rules.h"

namespace server {

// The player's fork counters of each branch (`divergence`), and the raises still owed. The only
// writer of its table; every operation runs inside the caller's transaction.
class Forks {
public:
    // Request 918: branch;fork value;... per branch with forks, joined by "%"; stored values
    // override the rules' start values, and a fork raised but not yet paid for shows as before.
    static std::string text(Connection& db, std::int64_t playerId, const StoryRule& story);

    // One fork counter as stored; `owedFrom`, the value it was raised from, while its raise waits for
    // the branch's unlock to pay.
    struct Stored {
        int value = 0;
        std::optional<int> owedFrom;
    };
    static std::optional<Stored> stored(Connection& db, std::int64_t playerId, int storyId, int branchId,
                                        int forkIndex);
    // Sets a fork counter; `owedFrom`, the value it was raised from, while the raise is owed.
    static void set(Connection& db, std::int64_t playerId, int storyId, int branchId, int forkIndex,
                    int value, std::optional<int> owedFrom);

    // A fork raised from unlockable to unlocked is owed until the branch's unlock pays for it.
    static bool owed(Connection& db, std::int64_t playerId, int storyId, int branchId);
    // Settles the branch's owed forks: paid (kept as raised) or taken back to the value they had.
    static void settle(Connection& db, std::int64_t playerId, int storyId, int branchId, bool paid);
};

}  // namespace server
