#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/protocol/records/DTOBase.h"

// The game settings the login reply carries: five whole numbers joined by ",".
class dbConfigGame : public DTOBase {
public:
    static constexpr char S = ',';

    std::int32_t default_key = 1;
    std::int32_t default_diamond = 1;
    std::int32_t unlockstory = 0;
    std::int32_t freekey_claimamount = 0;
    std::int32_t freekey_cooldown = 5;

    using DTOBase::SetFromNetString;
    bool SetFromNetString(std::string_view str) override;
    std::string ToNetString() const override;

    // Never fails: a short line keeps what it had and the defaults for the rest; no line gives the
    // defaults.
    static dbConfigGame Parse(std::optional<std::string_view> str);
};
