// Reads of the player's row, the notices and the story record texts the client asks at login and
// before a chapter.
#include <array>
#include <optional>

#include "server/Notices.h"
#include "server/routes/Routes.h"

namespace server::routes {

namespace {

// Requests whose parameters are whole numbers; nothing when one is missing or not a number.
template <std::size_t N>
std::optional<std::array<int, N>> intParams(const Request& request) {
    std::array<int, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto value = request.intParam(i);
        if (!value) return std::nullopt;
        out[i] = *value;
    }
    return out;
}

// A record text for the request's whole-number parameters; a bad argument when there is none.
template <std::size_t N, typename Read>
Outcome recordText(const Request& r, Read read) {
    const auto args = intParams<N>(r);
    const std::optional<std::string> text = args ? read(*args) : std::nullopt;
    if (!text) return badArguments();
    return answer(*text);
}

}  // namespace

// A player reads only their own row.
Outcome playerRow(RouteContext& c, Connection& db, const Request& r) {
    const auto id = intParams<1>(r);
    if (!id) return badArguments();
    if ((*id)[0] != r.playerId) return refuse(APIError::WrongPlayerId);
    const auto row = c.accounts.row(db, r.playerId);
    if (!row) return refuse(APIError::WrongPlayerId);
    return answer(row->ToNetString());
}

// The free key (0 or 1), refilled first when a half day of the game clock began since its use.
Outcome dailyFreeKey(RouteContext& c, Connection& db, const Request& r) {
    const auto key = c.economy.freeKey(db, r.playerId, r.number);
    return answer(std::to_string(key.value_or(0)));
}

// The notices in the language asked, on the notice port only.
Outcome latestNotices(RouteContext&, Connection& db, const Request& r) {
    const auto lang = intParams<1>(r);
    if (!lang) return badArguments();
    return answer(noticesText(db, (*lang)[0]));
}

Outcome storyRecord(RouteContext& c, Connection& db, const Request& r) {
    return recordText<1>(r, [&](const std::array<int, 1>& a) -> std::optional<std::string> {
        const auto record = c.story.records().record(db, r.playerId, a[0]);
        return record ? std::optional<std::string>(record->ToNetString()) : std::nullopt;
    });
}

Outcome chapterKeyState(RouteContext& c, Connection& db, const Request& r) {
    return recordText<1>(
        r, [&](const std::array<int, 1>& a) { return c.story.chapterKeyState(db, r.playerId, a[0]); });
}

Outcome divergenceRecord(RouteContext& c, Connection& db, const Request& r) {
    return recordText<1>(
        r, [&](const std::array<int, 1>& a) { return c.story.divergence(db, r.playerId, a[0]); });
}

// Story and chapter.
Outcome playerState(RouteContext& c, Connection& db, const Request& r) {
    return recordText<2>(
        r, [&](const std::array<int, 2>& a) { return c.story.playerState(db, r.playerId, a[0], a[1]); });
}

// Story and chapter.
Outcome playerStateToContinue(RouteContext& c, Connection& db, const Request& r) {
    return recordText<2>(r, [&](const std::array<int, 2>& a) {
        return c.story.playerStateContinue(db, r.playerId, a[0], a[1]);
    });
}

}  // namespace server::routes
