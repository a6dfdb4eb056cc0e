#include "server/RecordTexts.h"

namespace server {

std::string toText(const PlayerRow& r) {
    std::string out = std::to_string(r.playerId);
    auto add = [&out](std::string_view field) {
        out += ';';
        out += field;
    };
    add(r.registerDate);
    add(r.lastLoginDate);
    for (int n : {r.totalLoginTimes, r.totalLoginDays, r.diamondFree, r.diamondPay, r.diamondFree + r.diamondPay,
                  r.keyFree, r.keyPay, r.keyFree + r.keyPay, r.skipTicketFree, r.skipTicketPay,
                  r.skipTicketFree + r.skipTicketPay})
        add(std::to_string(n));
    return out;
}

std::string toText(const StoryRecord& r) {
    return std::to_string(r.playerId) + ';' + std::to_string(r.storyId) + ';' + std::to_string(r.currentBranch) + ';' +
           std::to_string(r.unlockBranch) + ';' + r.waitTime + ';' + std::to_string(r.seasonPass);
}

std::string toText(const ConfigRecordRule& c) {
    return std::to_string(c.defaultKey) + ',' + std::to_string(c.defaultDiamond) + ',' + std::to_string(c.unlockStory) +
           ',' + std::to_string(c.freeKeyClaimAmount) + ',' + std::to_string(c.freeKeyCooldown);
}

std::string hexUtf8(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char byte : text) {
        if (!out.empty()) out += '-';
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
    return out;
}

}  // namespace server
