#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Player_Current_GameplayState.h"
#include "foundation/SavedRecord.h"

// The saved game's root record. The field names are the names in the save files.
class Game {
public:
    static constexpr const char* kClassName = "Game";

    // The running game. A value of its own: the save store's lists hold copies.
    static std::optional<Game> current;

    // A new game: favourability {"1": 0}, wallet cash 1000, skin 101, a fresh play state.
    Game();
    explicit Game(BlankRecord) : ply_cur_plystate(BlankRecord{}) {}

    Player_Current_GameplayState ply_cur_plystate;
    std::string fullStoryFavorability;
    std::string walletCashString;
    std::map<std::string, std::int32_t> chapterFavorability{{"1", 0}};
    std::int32_t walletCash = 1000;
    std::vector<std::int32_t> clueStatus;
    std::int32_t activeSkinID = 101;

    template <class Self, class Archive>
    static void fields(Self& s, Archive& a) {
        a("ply_cur_plystate", s.ply_cur_plystate);
        a("fullStoryFavorability", s.fullStoryFavorability);
        a("walletCashString", s.walletCashString);
        a("chapterFavorability", s.chapterFavorability);
        a("walletCash", s.walletCash);
        a("clueStatus", s.clueStatus);
        a("activeSkinID", s.activeSkinID);
    }

    friend bool operator==(const Game&, const Game&) = default;
};
