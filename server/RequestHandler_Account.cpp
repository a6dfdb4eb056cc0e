#include "server/RequestHandler.h"

#include "base/OutsideProofs.h"
#include "server/OutsideAccounts.h"
#include "server/Secrets.h"
#include "server/ServerLog.h"

namespace server {

namespace {

constexpr std::size_t kDeviceNameCap = 128;
constexpr int kOutsideLoginType = 1;              // the one social network the game knows
constexpr std::int64_t kLongestTokenLife = 3600;  // seconds; a token promising more is refused
constexpr std::size_t kOutsideParamCap = 1024;

// The parameters after `first`, joined again: free text may itself hold "#".
std::string textFrom(const Request& r, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < r.params.size(); ++i) text += (i > first ? "#" : "") + r.params[i];
    return text;
}

}  // namespace

void RequestHandler::addAccountRoutes() {
    using Kind = Transaction::Kind;
    auto number = [](APIRequestFunc f) { return static_cast<int>(f); };
    const Outcome badArguments{APIError::WrongArguments, {}};

    routes_[number(APIRequestFunc::Get_Config_Game)] = {
        Kind::Read, [this](Connection&, const Request&) -> Outcome {
            return {APIError::NoError, rules_.configRecord.ToNetString()};
        }};
    routes_[number(APIRequestFunc::UpdateRandomPassword)] = {
        Kind::Write, [this](Connection& db, const Request& r) -> Outcome {
            return {APIError::NoError, accounts_.openSession(db, r.playerId)};
        }};
    routes_[number(APIRequestFunc::UpdateLastLoginDevice)] = {
        Kind::Write, [this](Connection& db, const Request& r) -> Outcome {
            std::string device = textFrom(r, 0);
            if (device.size() > kDeviceNameCap) device.resize(kDeviceNameCap);
            accounts_.setDeviceName(db, r.playerId, device);
            return {APIError::NoError, {}};
        }};
    routes_[number(APIRequestFunc::CheckPlayerEnding)] = {
        Kind::Read, [this](Connection& db, const Request& r) -> Outcome {
            // "0" is the only success the game reads as the end; before it, the refusal it shows.
            if (!story_.mainStoryEnded(db, r.playerId)) return {APIError::PlayerNotEnding, {}};
            return {APIError::NoError, "0"};
        }};
    routes_[number(APIRequestFunc::Connection_GetPlayerSideStoryState)] = {
        Kind::Read, [this, badArguments](Connection& db, const Request& r) -> Outcome {
            const auto story = r.intParam(0);
            const auto text = story ? story_.sideStoryState(db, r.playerId, *story) : std::nullopt;
            if (!text) return badArguments;
            return {APIError::NoError, *text};
        }};

    // ---- transfer
    routes_[number(APIRequestFunc::GenTransferCode)] = {
        Kind::Write, [this](Connection& db, const Request& r) -> Outcome {
            return {APIError::NoError, transfer_.issueCode(db, r.playerId)};
        }};
    // The code is the credential: the new device may have no account, or one of its own.
    Route takeOver{Kind::Write, [this, badArguments](Connection& db, const Request& r) -> Outcome {
                       const auto target = r.intParam(0);
                       const std::string* code = r.param(1);
                       if (!target || !code || r.params.size() != 2) return badArguments;
                       // Held back: "try later", not "wrong code", so the right code is not taken
                       // for a wrong one.
                       if (!transferGuard_.mayTry(r.peer, r.playerId)) return {APIError::ServerBusy, {}};
                       auto result = transfer_.takeOver(db, *target, *code);
                       if (auto* error = std::get_if<APIError>(&result)) {
                           if (*error == APIError::IncorrectTransferCode)
                               transferGuard_.wrong(r.peer, r.playerId);
                           return {*error, {}};
                       }
                       auto& taken = std::get<Transfer::TakenOver>(result);
                       return {APIError::NoError, taken.deviceSecret + '&' + taken.password};
                   }};
    takeOver.needsSession = false;
    routes_[number(APIRequestFunc::TransferAccount)] = std::move(takeOver);

    // ---- outside accounts: login type, the outside account's id, its access token. The id alone
    // is no credential: only the provider's signed token, for this user and this server, unexpired
    // and not used by any request before, proves the outside user. The game asks for a fresh token
    // for each request; a resend after a lost reply carries the same request token and gets the
    // stored reply.
    struct OutsideId {
        int type;
        std::string id;
    };
    auto outsideId = [this](Connection& db, const Request& r) -> std::variant<OutsideId, APIError> {
        if (r.params.size() != 3) return APIError::DataError;
        const auto type = r.intParam(0);
        if (!type) return APIError::DataError;
        if (*type != kOutsideLoginType) return APIError::IncorrectSdkType;
        const std::string& id = r.params[1];
        if (id.empty() || id.size() > OutsideAccounts::kLoginIdCap) return APIError::WrongArguments;
        const auto token =
            keys_.outsideLogin.empty() ? std::nullopt : base::readLoginToken(keys_.outsideLogin, r.params[2]);
        const std::int64_t now = clock_.now();
        const char* refused = nullptr;
        if (!token)
            refused = "not signed by the provider";
        else if (token->userId != id)
            refused = "for another user";
        else if (token->audience != keys_.audience)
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
    };
    // A device with no account of its own may read the record (its token proves the user). A player
    // bound elsewhere comes with a one-time claim on that account, which the transfer takes.
    Route readRecord{Kind::Write, [this, outsideId](Connection& db, const Request& r) -> Outcome {
                         auto id = outsideId(db, r);
                         if (auto* error = std::get_if<APIError>(&id)) return {*error, {}};
                         const auto& outside = std::get<OutsideId>(id);
                         std::string record = OutsideAccounts::record(db, outside.type, outside.id);
                         const auto bound = OutsideAccounts::boundPlayer(record);
                         const bool callerIsBound =
                             bound && *bound == r.playerId &&
                             accounts_.checkSession(db, r.playerId, r.password) == APIError::NoError;
                         if (bound && !callerIsBound) record += ";" + transfer_.issueClaim(db, *bound);
                         return {APIError::NoError, std::move(record)};
                     }};
    readRecord.needsSession = false;
    readRecord.paramCap = kOutsideParamCap;
    readRecord.tokened = true;
    routes_[number(APIRequestFunc::PlayerThirdPartyLoginRecord)] = std::move(readRecord);

    routes_[number(APIRequestFunc::PlayerThirdPartyLoginInsert)] = {
        Kind::Write, [this, outsideId](Connection& db, const Request& r) -> Outcome {
            auto id = outsideId(db, r);
            if (auto* error = std::get_if<APIError>(&id)) return {*error, {}};
            const auto& outside = std::get<OutsideId>(id);
            return {OutsideAccounts::insert(db, r.playerId, outside.type, outside.id, clock_.now()), {}};
        }};
    routes_[number(APIRequestFunc::PlayerThirdPartyLoginUpdate)] = {
        Kind::Write, [this, outsideId](Connection& db, const Request& r) -> Outcome {
            auto id = outsideId(db, r);
            if (auto* error = std::get_if<APIError>(&id)) return {*error, {}};
            const auto& outside = std::get<OutsideId>(id);
            OutsideAccounts::update(db, r.playerId, outside.type, outside.id, clock_.now());
            return {APIError::NoError, {}};
        }};
    // An id of up to 128 characters and the provider's token, which carries the id again in hex.
    for (const auto f :
         {APIRequestFunc::PlayerThirdPartyLoginInsert, APIRequestFunc::PlayerThirdPartyLoginUpdate}) {
        routes_[number(f)].paramCap = kOutsideParamCap;
        routes_[number(f)].tokened = true;
    }
}

}  // namespace server
