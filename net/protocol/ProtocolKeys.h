#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The values the client and the game server must share to understand each other: the scrambler's
// key table and the fixed word of every request's verify string. They live in a settings file
// (default: <resource root>/settings/protocol_keys.json), never in code:
//
//   { "keyRows": [ "<66 digits and Latin letters>", ... 50 rows ... ],
//     "verifyWord": "<7 lower-case letters>" }
struct ProtocolKeys {
    static constexpr int kRowCount = 50;
    static constexpr int kRowLength = 66;
    static constexpr int kVerifyWordLength = 7;

    std::vector<std::string> keyRows;  // row n (1-based) is keyRows[n - 1]
    std::string verifyWord;

    // Checks the shape above; "" when valid, else what is wrong.
    std::string Validate() const;

    // Reads and validates a settings file; nothing (and `error` set) when it is missing or invalid.
    static std::optional<ProtocolKeys> Load(const std::filesystem::path& file, std::string* error = nullptr);
    static std::optional<ProtocolKeys> Parse(std::string_view json, std::string* error = nullptr);

    // <resource root>/settings/protocol_keys.json.
    static std::filesystem::path DefaultPath();
};
