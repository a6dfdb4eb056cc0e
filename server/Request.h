#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A decoded request: verify string "$" number "$" parameters.
// The verify string is version#player id#session password#fixed word, optionally followed by
// #token: the runner's mark of one step, the same on its retries.
struct Request {
    std::string version;
    std::int64_t playerId = -1;
    std::string password;
    std::string fixedWord;
    std::string token;  // empty when not sent
    std::string peer;   // the sender's network address; empty when not known
    int number = 0;
    std::string paramText;            // the parameters as sent
    std::vector<std::string> params;  // the "#"-separated parameters; none when the text is empty

    // Nothing when the text does not have the request's shape.
    static std::optional<Request> parse(std::string_view text);

    const std::string* param(std::size_t index) const {
        return index < params.size() ? &params[index] : nullptr;
    }
    std::optional<int> intParam(std::size_t index) const;
};

}  // namespace server
