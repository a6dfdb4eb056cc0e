// The account's own requests: configuration, session, device name, the main story's end, the
// account transfer and the outside accounts.
#include <variant>

#include "base/OutsideProofs.h"
#include "server/OutsideAccounts.h"
#include "server/ServerLog.h"
#include "server/routes/Routes.h"

namespace server::routes {

namespace {

constexpr std::size_t kDeviceNameCap = 128;
constexpr int kOutsideLoginType = 1;              // the one social network the game knows
constexpr std::int64_t kLongestTokenLife = 3600;  // seconds; a token promising more is refused

// The parameters after `first`, joined again: free text may itself hold "#".
std::string textFrom(const Request& r, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < r.params.size(); ++i) text += (i > first ? "#" : "") + r.params[i];
    return text;
}

// Outside accounts: login type, the outside account's id, its access token. The id alone is no
// credential: only the provider's signed token, for this user and this server, unexpired and not
// used by any request before, proves the outside user. The game asks for a fresh token for each
// request; a resend after a lost reply carries the same request token and gets the stored reply.
struct OutsideId {
    int type;
    std::string id;
};

std::variant<OutsideId, APIError> outsideId(RouteContext& c, Connection& db, const Request& r) {
    if (r.params.size() != 3) return APIError::DataError;
    const auto type = r.intParam(0);
    if (!type) return APIError::DataError;
    if (*type != kOutsideLoginType) return APIError::IncorrectSdkType;
    const std::string& id = r.params[1];
    if (id.empty() || id.size() > OutsideAccounts::kLoginIdCap) return APIError::WrongArguments;
    const auto token =
        c.keys.outsideLogin.empty() ? std::nullopt : base::readLoginToken(c.keys.outsideLogin, r.params[2]);
    const std::int64_t now = c.clock.now();
    const char* refused = nullptr;
    if (!token)
        refused = "not signed by the provider";
    else if (token->userId != id)
        refused = "for another user";
    else if (token->audience != c.keys.audience)
        refused = "for another audience";
    else if (token->expiresAt <= now)
        refused = "expired";
    else if (token->expiresAt > now + kLongestTokenLife)
        refused = "too long-lived";
    if (!refused && !OutsideAccounts::useNonce(db, token->nonce, token->expiresAt, now))
        refused = "used before";
    if (refused) {
        serverlog::warning("gameserver: request " + std::to_string(r.number) + " player " +
                           std::to_string(r.playerId) + ": outside-login token refused, " + refused);
        return APIError::TokenNotcorrect;
    }
    return OutsideId{*type, id};
}

}  // namespace

Outcome gameConfig(RouteContext& c, Connection&, const Request&) {
    return answer(c.rules.configRecord.ToNetString());
}

// A fresh session password; the one before it no longer matches.
Outcome newSessionPassword(RouteContext& c, Connection& db, const Request& r) {
    return answer(c.accounts.openSession(db, r.playerId));
}

// The device model, cut to its cap.
Outcome lastLoginDevice(RouteContext& c, Connection& db, const Request& r) {
    std::string device = textFrom(r, 0);
    if (device.size() > kDeviceNameCap) device.resize(kDeviceNameCap);
    c.accounts.setDeviceName(db, r.playerId, device);
    return answer();
}

// "0" is the only success the game reads as the end; before it, the refusal it shows.
Outcome mainStoryEnding(RouteContext& c, Connection& db, const Request& r) {
    if (!c.story.records().mainStoryEnded(db, r.playerId)) return refuse(APIError::PlayerNotEnding);
    return answer("0");
}

Outcome sideStoryStateRecord(RouteContext& c, Connection& db, const Request& r) {
    const auto story = r.intParam(0);
    const auto text = story ? c.story.sideStoryState(db, r.playerId, *story) : std::nullopt;
    if (!text) return badArguments();
    return answer(*text);
}

Outcome transferCode(RouteContext& c, Connection& db, const Request& r) {
    return answer(c.transfer.issueCode(db, r.playerId));
}

// The target player and the code. The code is the credential: the new device may have no
// account, or one of its own.
Outcome takeOverAccount(RouteContext& c, Connection& db, const Request& r) {
    const auto target = r.intParam(0);
    const std::string* code = r.param(1);
    if (!target || !code || r.params.size() != 2) return badArguments();
    // Held back: "try later", not "wrong code", so the right code is not taken for a wrong one.
    if (!c.transferGuard.mayTry(r.peer, r.playerId)) return refuse(APIError::ServerBusy);
    auto result = c.transfer.takeOver(db, *target, *code);
    if (auto* error = std::get_if<APIError>(&result)) {
        if (*error == APIError::IncorrectTransferCode) c.transferGuard.wrong(r.peer, r.playerId);
        return refuse(*error);
    }
    auto& taken = std::get<Transfer::TakenOver>(result);
    return answer(taken.deviceSecret + '&' + taken.password);
}

// A device with no account of its own may read the record (its token proves the user). A player
// bound elsewhere comes with a one-time claim on that account, which the transfer takes.
Outcome outsideAccountRecord(RouteContext& c, Connection& db, const Request& r) {
    auto id = outsideId(c, db, r);
    if (auto* error = std::get_if<APIError>(&id)) return refuse(*error);
    const auto& outside = std::get<OutsideId>(id);
    std::string record = OutsideAccounts::record(db, outside.type, outside.id);
    const auto bound = OutsideAccounts::boundPlayer(record);
    const bool callerIsBound = bound && *bound == r.playerId &&
                               c.accounts.checkSession(db, r.playerId, r.password) == APIError::NoError;
    if (bound && !callerIsBound) record += ";" + c.transfer.issueClaim(db, *bound);
    return answer(std::move(record));
}

Outcome bindOutsideAccount(RouteContext& c, Connection& db, const Request& r) {
    auto id = outsideId(c, db, r);
    if (auto* error = std::get_if<APIError>(&id)) return refuse(*error);
    const auto& outside = std::get<OutsideId>(id);
    return outcomeOf(OutsideAccounts::insert(db, r.playerId, outside.type, outside.id, c.clock.now()));
}

Outcome rebindOutsideAccount(RouteContext& c, Connection& db, const Request& r) {
    auto id = outsideId(c, db, r);
    if (auto* error = std::get_if<APIError>(&id)) return refuse(*error);
    const auto& outside = std::get<OutsideId>(id);
    OutsideAccounts::update(db, r.playerId, outside.type, outside.id, c.clock.now());
    return answer();
}

}  // namespace server::routes
