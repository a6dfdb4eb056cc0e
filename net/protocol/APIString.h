#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "net/protocol/APIError.h"
#include "net/protocol/APIRequestFunc.h"

// Builders of envelope texts, shared by the game server and tests.
struct APIString {
    static constexpr std::array<std::string_view, 1> D1{"$"};
    static constexpr std::array<std::string_view, 1> D2{"#"};

    // "1$" + number, then "$" + args when args is not empty.
    static std::string SuccessResponse(APIRequestFunc func, std::string_view args);
    // A reply is a success only when its first field is exactly "1" (not "01", " 1" or "+1").
    static bool IsSuccessField(std::string_view firstField) { return firstField == "1"; }
    static bool IsFailureField(std::string_view firstField) { return firstField == "2"; }
    // "2$" + number + "$" + error number, then "$" + args when args is not empty.
    static std::string ErrorResponse(APIRequestFunc func, ::APIError error, std::string_view args);
    // A request text's first "$" field, the name of its request number and its further fields joined
    // by "$", concatenated without separators; a log aid. The caller redacts secrets first.
    static std::string RequestMeaning(std::string_view request);

    template <class E>
    requires std::is_enum_v<E>
    static std::string EnumToNumStr(E value) {
        return std::to_string(static_cast<std::underlying_type_t<E>>(value));
    }
};
