#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/protocol/records/DTOBase.h"

// A player row: id, the two dates, the login counts and the free, paid and total amounts of diamonds,
// keys and skip tickets, 14 parts joined by ";".
class dbPlayerInfo : public DTOBase {
public:
    static constexpr char S = ';';
    static constexpr std::string_view TABLE = "dbplayerinfo";
    static constexpr std::array<std::string_view, 9> KEYS{"PLY_AutoId",          "PLY_ID",
                                                          "PLY_RegisterDate",    "PLY_LastLoginDate",
                                                          "PLY_TotalLogintimes", "PLY_TotalLogindays",
                                                          "PLY_Diamond_Free",    "PLY_Diamond_Pay",
                                                          "PLY_Diamond_Total"};

    // The server's row number; not part of the net string.
    std::int32_t AUTO_ID = 0;
    std::int32_t PLY_ID = 0;
    std::optional<std::string> RegisterDate;
    std::optional<std::string> LastLoginDate;
    std::int32_t TotalLoginTimes = 0;
    std::int32_t TotalLoginDays = 0;
    std::int32_t Diamond_Free = 0;
    std::int32_t Diamond_Pay = 0;
    std::int32_t Diamond_Total = 0;
    std::int32_t Key_Free = 0;
    std::int32_t Key_Pay = 0;
    std::int32_t Key_Total = 0;
    std::int32_t SkipTicket_Free = 0;
    std::int32_t SkipTicket_Pay = 0;
    std::int32_t SkipTicket_Total = 0;

    using DTOBase::SetFromNetString;
    bool SetFromNetString(std::string_view str) override;
    std::string ToNetString() const override;

    // None for no line or a line of fewer than 14 parts.
    static std::optional<dbPlayerInfo> Parse(std::optional<std::string_view> str);
};
