#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "net/protocol/records/dbPlayerStoryRecord.h"

// What the game server says about the player's account, kept from login to the end of the process.
// Filled by the request steps; read wherever currencies are shown or spent. The first instance
// survives scene loads; a later one destroys itself.
class PlayerData : public engine::Behaviour {
public:
    std::int32_t player_id = 0;
    // Outside-account ids; never filled.
    std::string player_fb_id;
    std::string player_wechat_id;
    std::string player_google_id;
    std::string registerDate;
    std::string lastLoginDate;
    std::int32_t totalLoginTimes = 0;
    std::int32_t totalLoginDays = 0;
    std::int32_t Diamond_Free = 0;
    std::int32_t Diamond_Pay = 0;
    std::int32_t Diamond_Total = 0;
    std::int32_t Key_Free = 0;
    std::int32_t Key_Pay = 0;
    std::int32_t Key_Total = 0;
    std::int32_t SkipTicket_Free = 0;
    std::int32_t SkipTicket_Pay = 0;
    std::int32_t SkipTicket_Total = 0;
    // The free key, 0 or 1.
    std::int32_t goldFreeKey = 0;
    // None before the first story-state reply.
    std::optional<dbPlayerStoryRecord> playercurrentstoryrecord;

    static constexpr std::size_t kPlayerRowFields = 14;

    // The stored instance, else the first active one in the loaded scenes (then stored); null if none.
    static PlayerData* Share();
    static void Reset_Share();

    // A player row: id, the two dates, login times and days, then free, paid and total diamonds, keys
    // and skip tickets, joined by ";". Numbers read leniently (not a number: 0). A row of fewer than 14
    // fields is logged, leaves the snapshot as it was and returns false.
    bool Parse_PlayerData(std::string_view returndata);
    // Copies the player id into the local profile and writes the profile.
    void Save_ServerPlayerInformationState();
    // Keeps the story record and raises the profile's victim number to what the record has reached
    // (never lowering it; the profile is written by its next write). A record that cannot be read is
    // logged, the previous one kept, and false returned.
    bool Parse_Storyrecord(std::string_view data);

    const std::optional<dbPlayerStoryRecord>& GetStoryRecord() const { return playercurrentstoryrecord; }
    std::int32_t Get_Key_Total() const { return Key_Total; }
    std::int32_t Get_Diamond_Total() const { return Diamond_Total; }
    std::int32_t Get_SkipTicket_Total() const { return SkipTicket_Total; }
    std::int32_t GoldFreeKey() const { return goldFreeKey; }
    // Clamped to 0 or 1.
    void GoldFreeKey(std::int32_t value);
    // Keys the player can spend: the total plus the free key.
    std::int32_t Get_All_Available_Key() const { return Key_Total + goldFreeKey; }
    std::int32_t GetTotalLogin() const { return totalLoginTimes; }
    // The story record has reached the main line's last branch (the highest of the branch
    // settings); false while there is no record. With the full story's settings, whose last branch
    // is 104, that is "above 103"; a fixed 103 would never let a shorter story (the demo ends at 21)
    // end, which would lock unlimited replay for good. The server counts the same way.
    bool MainStoryEnded() const;

    // The victim number the story reached at branch `currentChapter`; none before branch 14.
    static std::optional<std::int32_t> VictimNumberAt(std::int32_t currentChapter);

    void Awake() override;
    void OnDestroy() override;
};

ENGINE_REGISTER_COMPONENT(PlayerData);
