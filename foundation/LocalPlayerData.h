#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/GameEnums.h"

// The local player record of the profile. The field names are the names in the save files.
class Player {
public:
    static constexpr const char* kClassName = "Player";

    std::string player_name;
    std::int32_t player_id = -1;  // -1: no account yet
    std::string player_fb_id;
    std::string player_wechat_id;
    std::string player_google_id;
    bool played = false;
    std::int32_t victimNumber = 0;
    std::int32_t trailerPlayed = 0;  // 1: first-launch trailer shown; 2: the video after branch 14 shown
    bool prologuePlayed = false;
    bool titleInstructionPlayed = false;
    bool reviewed = false;
    bool haveRabbitCard = false;
    bool haveXmasCard = false;
    // The secret the server gave this device with its account; sent with every login.
    std::string deviceSecret;
    // The request token of the login that makes this device's account, kept from before it is sent
    // until its reply is taken: a resend after a lost reply gets the same account. Older profiles
    // have none.
    std::string accountRequestToken;

    // The caller writes the profile afterwards.
    void SetPlayerID(std::int32_t playerid) { player_id = playerid; }

    template <class Self, class Archive>
    static void fields(Self& s, Archive& a) {
        a("player_name", s.player_name);
        a("player_id", s.player_id);
        a("player_fb_id", s.player_fb_id);
        a("player_wechat_id", s.player_wechat_id);
        a("player_google_id", s.player_google_id);
        a("played", s.played);
        a("victimNumber", s.victimNumber);
        a("trailerPlayed", s.trailerPlayed);
        a("prologuePlayed", s.prologuePlayed);
        a("titleInstructionPlayed", s.titleInstructionPlayed);
        a("reviewed", s.reviewed);
        a("haveRabbitCard", s.haveRabbitCard);
        a("haveXmasCard", s.haveXmasCard);
        a("deviceSecret", s.deviceSecret);
        a("accountRequestToken", s.accountRequestToken);
    }

    friend bool operator==(const Player&, const Player&) = default;
};

// The options, the only stored settings.
class Player_Option_Setting {
public:
    static constexpr const char* kClassName = "Player_Option_Setting";

    float ply_set_BGM_Volume = 0.5f;
    float ply_set_SE_Volume = 0.5f;
    float ply_set_VE_Volume = 0.5f;
    Language ply_set_Language = Language::zh_tw;
    bool ply_set_Shock = true;

    template <class Self, class Archive>
    static void fields(Self& s, Archive& a) {
        a("ply_set_BGM_Volume", s.ply_set_BGM_Volume);
        a("ply_set_SE_Volume", s.ply_set_SE_Volume);
        a("ply_set_VE_Volume", s.ply_set_VE_Volume);
        a("ply_set_Language", s.ply_set_Language);
        a("ply_set_Shock", s.ply_set_Shock);
    }

    friend bool operator==(const Player_Option_Setting&, const Player_Option_Setting&) = default;
};

// The local profile: the player record and the options.
class LocalPlayerData {
public:
    static constexpr const char* kClassName = "LocalPlayerData";

    // The loaded profile; reached through Common_Valuable::LocalPD().
    static std::optional<LocalPlayerData> personalData;

    Player player;
    Player_Option_Setting ply_op_set;

    template <class Self, class Archive>
    static void fields(Self& s, Archive& a) {
        a("player", s.player);
        a("ply_op_set", s.ply_op_set);
    }

    friend bool operator==(const LocalPlayerData&, const LocalPlayerData&) = default;
};
