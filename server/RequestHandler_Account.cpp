#include "server/RequestHandler.h"

#include "engine/services/SocialLogin.h"
#include "server/OutsideAccounts.h"
#include "server/Secrets.h"

namespace server {

namespace {

constexpr std::size_t kDeviceNameCap = 128;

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

    routes_[number(APIRequestFunc::Get_Config_Game)] = {Kind::Read, [this](Connection&, const Request&) -> Outcome {
        return {APIError::NoError, rules_.configRecord.ToNetString()};
    }};
    routes_[number(APIRequestFunc::UpdateRandomPassword)] = {Kind::Write, [this](Connection& db, const Request& r) -> Outcome {
        return {APIError::NoError, accounts_.openSession(db, r.playerId)};
    }};
    routes_[number(APIRequestFunc::UpdateLastLoginDevice)] = {Kind::Write, [](Connection& db, const Request& r) -> Outcome {
        std::string device = textFrom(r, 0);
        if (device.size() > kDeviceNameCap) device.resize(kDeviceNameCap);
        db.prepare("UPDATE players SET device_name = ? WHERE id = ?").bind(1, device).bind(2, r.playerId).run();
        return {APIError::NoError, {}};
    }};
    routes_[number(APIRequestFunc::CheckPlayerEnding)] = {Kind::Read, [this](Connection& db, const Request& r) -> Outcome {
        // "0" is the only success the game reads as the end; before it, the refusal it shows.
        if (!story_.mainStoryEnded(db, r.playerId)) return {APIError::PlayerNotEnding, {}};
        return {APIError::NoError, "0"};
    }};
    routes_[number(APIRequestFunc::Connection_GetPlayerSideStoryState)] = {Kind::Read, [this, badArguments](Connection& db, const Request& r) -> Outcome {
        const auto story = r.intParam(0);
        const auto text = story ? story_.sideStoryState(db, r.playerId, *story) : std::nullopt;
        if (!text) return badArguments;
        return {APIError::NoError, *text};
    }};

    // ---- transfer
    routes_[number(APIRequestFunc::GenTransferCode)] = {Kind::Write, [this](Connection& db, const Request& r) -> Outcome {
        return {APIError::NoError, transfer_.issueCode(db, r.playerId)};
    }};
    // The code is the credential: the new device may have no account, or one of its own.
    Route takeOver{Kind::Write, [this, badArguments](Connection& db, const Request& r) -> Outcome {
        const auto target = r.intParam(0);
        const std::string* code = r.param(1);
        if (!target || !code || r.params.size() != 2) return badArguments;
        auto result = transfer_.takeOver(db, *target, *code);
        if (auto* error = std::get_if<APIError>(&result)) return {*error, {}};
        auto& taken = std::get<Transfer::TakenOver>(result);
        return {APIError::NoError, taken.deviceSecret + '&' + taken.password};
    }};
    takeOver.needsSession = false;
    routes_[number(APIRequestFunc::TransferAccount)] = std::move(takeOver);

    // ---- outside accounts: login type, the outside account's id, its access token. The id alone
    // is no credential: only a token signed with the shared key proves the outside user.
    struct OutsideId {
        int type;
        std::string id;
    };
    auto outsideId = [this](const Request& r) -> std::variant<OutsideId, APIError> {
        const auto type = r.intParam(0);
        if (!type || r.params.size() < 2 || r.params[1].empty()) return APIError::WrongArguments;
        if (r.params.size() < 3) return APIError::TokenNotcorrect;  // a plain id
        // The token is hex; the id between may hold "#".
        std::string id;
        for (std::size_t i = 1; i + 1 < r.params.size(); ++i) id += (i > 1 ? "#" : "") + r.params[i];
        if (id.size() > OutsideAccounts::kLoginIdCap) return APIError::WrongArguments;
        if (socialKey_.empty() || !equalConstantTime(r.params.back(), engine::StandInAccessToken(socialKey_, id)))
            return APIError::TokenNotcorrect;
        return OutsideId{*type, std::move(id)};
    };
    // A device with no account of its own may read the record (its token proves the user). A player
    // bound elsewhere comes with a one-time claim on that account, which the transfer takes.
    Route readRecord{Kind::Write, [this, outsideId](Connection& db, const Request& r) -> Outcome {
        auto id = outsideId(r);
        if (auto* error = std::get_if<APIError>(&id)) return {*error, {}};
        const auto& outside = std::get<OutsideId>(id);
        std::string record = OutsideAccounts::record(db, outside.type, outside.id);
        const auto bound = OutsideAccounts::boundPlayer(record);
        const bool callerIsBound =
            bound && *bound == r.playerId && accounts_.checkSession(db, r.playerId, r.password) == APIError::NoError;
        if (bound && !callerIsBound) record += ";" + transfer_.issueCode(db, *bound);
        return {APIError::NoError, std::move(record)};
    }};
    readRecord.needsSession = false;
    routes_[number(APIRequestFunc::PlayerThirdPartyLoginRecord)] = std::move(readRecord);
    routes_[number(APIRequestFunc::PlayerThirdPartyLoginInsert)] = {Kind::Write, [this, outsideId](Connection& db, const Request& r) -> Outcome {
        auto id = outsideId(r);
        if (auto* error = std::get_if<APIError>(&id)) return {*error, {}};
        const auto& outside = std::get<OutsideId>(id);
        return {OutsideAccounts::insert(db, r.playerId, outside.type, outside.id, clock_.now()), {}};
    }};
    routes_[number(APIRequestFunc::PlayerThirdPartyLoginUpdate)] = {Kind::Write, [this, outsideId](Connection& db, const Request& r) -> Outcome {
        auto id = outsideId(r);
        if (auto* error = std::get_if<APIError>(&id)) return {*error, {}};
        const auto& outside = std::get<OutsideId>(id);
        OutsideAccounts::update(db, r.playerId, outside.type, outside.id, clock_.now());
        return {APIError::NoError, {}};
    }};
}

}  // namespace server
