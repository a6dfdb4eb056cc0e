/*
 * Turns the settings record into one line and back; only position tells the fields apart, so
 * reader and writer must keep the same order.
 */
#include "net/protocol/records/dbConfigGame.h"

#include "net/protocol/records/NetFields.h"

bool dbConfigGame::SetFromNetString(std::string_view str) {
    NetFieldReader parts(str, S);
    return parts.Int(default_key) && parts.Int(default_diamond) && parts.Int(unlockstory) &&
           parts.Int(freekey_claimamount) && parts.Int(freekey_cooldown);
}

std::string dbConfigGame::ToNetString() const {
    NetFieldWriter line(S);
    line.Int(default_key)
        .Int(default_diamond)
        .Int(unlockstory)
        .Int(freekey_claimamount)
        .Int(freekey_cooldown);
    return line.str();
}

dbConfigGame dbConfigGame::Parse(std::optional<std::string_view> str) {
    dbConfigGame record;
    // The result is ignored on purpose: "7,3" gives 7, 3 and then the defaults 0, 0, 5.
    if (str) record.SetFromNetString(*str);
    return record;
}
