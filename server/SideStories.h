#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Database.h"

namespace server {

// The player's side stories: whether each is unlocked and finished, and the fragments found in it.
// The only writer of its tables; every operation runs inside the caller's transaction.
class SideStories {
public:
    struct State {
        std::int64_t unlocked = 0;
        std::int64_t finished = 0;
    };
    // The stored state; none before the side story's record was made.
    static std::optional<State> state(Connection& db, std::int64_t playerId, int storyId, int sideStoryId);
    static void unlock(Connection& db, std::int64_t playerId, int storyId, int sideStoryId);
    // The unlocked side stories of the story, in order.
    static std::vector<int> unlocked(Connection& db, std::int64_t playerId, int storyId);
    // The side story's empty record, made once.
    static void addEmpty(Connection& db, std::int64_t playerId, int storyId, int sideStoryId);

    // The side story's fragment flags, "1"/"0" per fragment joined by ":"; none before one is found.
    static std::optional<std::string> fragmentFlags(Connection& db, std::int64_t playerId, int storyId,
                                                    int sideStoryId);
    static void setFragmentFlags(Connection& db, std::int64_t playerId, int storyId, int sideStoryId,
                                 std::string_view flags);
    // "side story;flags" per side story joined by "%"; "-1" for none.
    static std::string fragmentsText(Connection& db, std::int64_t playerId, int storyId);
    // The fragments found in all the story's side stories.
    static std::int64_t fragmentTotal(Connection& db, std::int64_t playerId, int storyId);
};

}  // namespace server
