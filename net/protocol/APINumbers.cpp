/*
 * Turns protocol numbers into text and lists them, for requests and errors alike. Both entry lists
 * expand at compile time into arrays of value and name, the lookups scan those arrays, and the
 * value-only arrays behind the spans are copied from them.
 */
#include "net/protocol/APIError.h"
#include "net/protocol/APIRequestFunc.h"

#include <array>

namespace {

template <class E>
struct Named {
    E value;
    std::string_view name;
};

// The # operator turns the entry's name into text, so Login yields APIRequestFunc::Login paired
// with "Login".
#define GAME_API_NAMED_ENTRY(name, number) Named<APIRequestFunc>{APIRequestFunc::name, #name},
constexpr std::array kRequestFuncs{GAME_API_REQUEST_FUNCS(GAME_API_NAMED_ENTRY)};
#undef GAME_API_NAMED_ENTRY

#define GAME_API_NAMED_ENTRY(name, number) Named<APIError>{APIError::name, #name},
constexpr std::array kErrors{GAME_API_ERRORS(GAME_API_NAMED_ENTRY)};
#undef GAME_API_NAMED_ENTRY

template <class E, std::size_t N>
std::string_view nameIn(const std::array<Named<E>, N>& table, E value) {
    for (const auto& entry : table)
        if (entry.value == value) return entry.name;
    return {};
}

template <class E, std::size_t N>
std::string textIn(const std::array<Named<E>, N>& table, E value) {
    auto name = nameIn(table, value);
    if (!name.empty()) return std::string(name);
    return std::to_string(static_cast<std::int32_t>(value));
}

// A span needs the values side by side, and in the table the names lie between them.
template <class E, std::size_t N>
constexpr std::array<E, N> valuesOf(const std::array<Named<E>, N>& table) {
    std::array<E, N> values{};
    for (std::size_t i = 0; i < N; ++i) values[i] = table[i].value;
    return values;
}

constexpr auto kRequestFuncValues = valuesOf(kRequestFuncs);
constexpr auto kErrorValues = valuesOf(kErrors);

}  // namespace

std::string_view EnumName(APIRequestFunc func) { return nameIn(kRequestFuncs, func); }
std::string EnumText(APIRequestFunc func) { return textIn(kRequestFuncs, func); }
// The span points into a constant with static storage, so it stays valid for the whole run.
std::span<const APIRequestFunc> AllAPIRequestFuncs() { return kRequestFuncValues; }

std::string_view EnumName(APIError error) { return nameIn(kErrors, error); }
std::string EnumText(APIError error) { return textIn(kErrors, error); }
std::span<const APIError> AllAPIErrors() { return kErrorValues; }
