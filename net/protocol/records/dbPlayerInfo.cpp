/*
 * Reads and writes a player row by position alone, so the two field lists must change together.
 * AUTO_ID takes no part in either and stays 0 in a parsed record.
 */
#include "net/protocol/records/dbPlayerInfo.h"

#include "net/protocol/records/NetFields.h"

bool dbPlayerInfo::SetFromNetString(std::string_view str) {
    NetFieldReader parts(str, S);
    // The && chain stops at the first missing part: on a short line the earlier fields are already
    // overwritten and the later ones keep their values. Parts after the fourteenth are ignored.
    return parts.Int(PLY_ID) && parts.Text(RegisterDate) && parts.Text(LastLoginDate) &&
           parts.Int(TotalLoginTimes) && parts.Int(TotalLoginDays) && parts.Int(Diamond_Free) &&
           parts.Int(Diamond_Pay) && parts.Int(Diamond_Total) && parts.Int(Key_Free) && parts.Int(Key_Pay) &&
           parts.Int(Key_Total) && parts.Int(SkipTicket_Free) && parts.Int(SkipTicket_Pay) &&
           parts.Int(SkipTicket_Total);
}

std::string dbPlayerInfo::ToNetString() const {
    NetFieldWriter line(S);
    line.Int(PLY_ID)
        .OptionalText(RegisterDate)
        .OptionalText(LastLoginDate)
        .Int(TotalLoginTimes)
        .Int(TotalLoginDays);
    line.Int(Diamond_Free).Int(Diamond_Pay).Int(Diamond_Total);
    line.Int(Key_Free).Int(Key_Pay).Int(Key_Total);
    line.Int(SkipTicket_Free).Int(SkipTicket_Pay).Int(SkipTicket_Total);
    return line.str();
}

std::optional<dbPlayerInfo> dbPlayerInfo::Parse(std::optional<std::string_view> str) {
    if (!str) return std::nullopt;
    dbPlayerInfo record;
    if (!record.SetFromNetString(*str)) return std::nullopt;
    return record;
}
