/*
 * Reads and writes one story progress record by position, so the reader's and the writer's field
 * order must stay the same.
 */
#include "net/protocol/records/dbPlayerStoryRecord.h"

#include "net/protocol/records/NetFields.h"

bool dbPlayerStoryRecord::SetFromNetString(std::string_view str) {
    NetFieldReader parts(str, S);
    return parts.Int(PLY_ID) && parts.Int(Story_ID) && parts.Int(CurrentChapter_ID) &&
           parts.Int(UnlockChapter_ID) && parts.Text(Chapter_Waittime) && parts.Int(PLY_SeasonPass);
}

std::string dbPlayerStoryRecord::ToNetString() const {
    NetFieldWriter line(S);
    line.Int(PLY_ID)
        .Int(Story_ID)
        .Int(CurrentChapter_ID)
        .Int(UnlockChapter_ID)
        .OptionalText(Chapter_Waittime)
        .Int(PLY_SeasonPass);
    return line.str();
}

std::optional<dbPlayerStoryRecord> dbPlayerStoryRecord::Parse(std::optional<std::string_view> str) {
    if (!str) return std::nullopt;
    dbPlayerStoryRecord record;
    // With five parts the first five fields are filled, but the missing PLY_SeasonPass makes the
    // read fail, so the whole record is dropped instead of passing for one with 0.
    if (!record.SetFromNetString(*str)) return std::nullopt;
    return record;
}
