#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/protocol/records/DTOBase.h"

// One player's progress in one story: six parts joined by ";". Chapter numbers count in branch
// numbers (chapter * 10 + branch).
class dbPlayerStoryRecord : public DTOBase {
public:
    static constexpr char S = ';';
    // Separates records in a list of them.
    static constexpr char S1 = '#';

    std::int32_t PLY_ID = 0;
    std::int32_t Story_ID = 0;
    std::int32_t CurrentChapter_ID = 0;
    std::int32_t UnlockChapter_ID = 0;
    std::optional<std::string> Chapter_Waittime;
    std::int32_t PLY_SeasonPass = 0;

    using DTOBase::SetFromNetString;
    bool SetFromNetString(std::string_view str) override;
    std::string ToNetString() const override;

    // None for no line or a line of fewer than six parts.
    static std::optional<dbPlayerStoryRecord> Parse(std::optional<std::string_view> str);
};
