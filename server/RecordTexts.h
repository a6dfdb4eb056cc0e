#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/Rules.h"

namespace server {

// The player row the client reads from the login and player-information replies.
struct PlayerRow {
    std::int64_t playerId = 0;
    std::string registerDate;
    std::string lastLoginDate;
    int totalLoginTimes = 0;
    int totalLoginDays = 0;
    int diamondFree = 0, diamondPay = 0;
    int keyFree = 0, keyPay = 0;
    int skipTicketFree = 0, skipTicketPay = 0;
};

// 14 fields joined by ";": id, dates, login counts, then free, paid and total of diamonds, keys
// and skip tickets.
std::string toText(const PlayerRow& row);

// The story record: PLY_ID;Story_ID;CurrentChapter_ID;UnlockChapter_ID;Chapter_Waittime;PLY_SeasonPass.
struct StoryRecord {
    std::int64_t playerId = 0;
    int storyId = 0;
    int currentBranch = 0;
    int unlockBranch = 0;
    std::string waitTime;
    int seasonPass = 0;
};
std::string toText(const StoryRecord& record);

// The configuration record: five numbers joined by ",".
std::string toText(const ConfigRecordRule& config);

// Text beyond ASCII travels as its UTF-8 bytes in upper-case hexadecimal joined by "-".
std::string hexUtf8(std::string_view text);

}  // namespace server
