/*
 * Splits a decoded request in two steps, first on "$", then its verify string and parameters on
 * "#", and reads single parameters back as numbers. The result owns copies of its texts, and the
 * sender's address is left for the caller to fill in.
 */
#include "server/Request.h"

#include "base/TextFields.h"

namespace server {

std::optional<Request> Request::parse(std::string_view text) {
    const auto fields = textfields::Split(text, '$');
    if (fields.size() != 3) return std::nullopt;
    const auto verify = textfields::Split(fields[0], '#');
    if (verify.size() != 4 && verify.size() != 5) return std::nullopt;
    const auto player = textfields::ReadInt(verify[1]);
    const auto number = textfields::ReadInt(fields[1]);
    if (!player || !number) return std::nullopt;

    Request request;
    request.version = verify[0];
    request.playerId = *player;
    request.password = verify[2];
    request.fixedWord = verify[3];
    if (verify.size() == 5) request.token = verify[4];
    request.number = *number;
    request.paramText = fields[2];
    if (!fields[2].empty())
        for (auto part : textfields::Split(fields[2], '#')) request.params.emplace_back(part);
    return request;
}

// A missing parameter and one that is no number both give nothing, so callers cannot tell them
// apart.
std::optional<int> Request::intParam(std::size_t index) const {
    const std::string* text = param(index);
    if (!text) return std::nullopt;
    return textfields::ReadInt(*text);
}

}  // namespace server
