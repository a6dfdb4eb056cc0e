#include "server/RequestHandler.h"

#include <chrono>
#include <optional>
#include <stdexcept>
#include <variant>

#include "net/protocol/APIString.h"
#include "server/RequestFields.h"
#include "server/RequestTokens.h"
#include "server/ServerLog.h"

namespace server {

namespace {

constexpr std::size_t kDeviceNameCap = 128;

std::string failure(int number, APIError error) {
    return APIString::ErrorResponse(static_cast<APIRequestFunc>(number), error, EnumName(error));
}

std::string success(int number, std::string_view data) {
    // Always three fields: an empty data field is still sent, so the client reads it as "no data".
    std::string reply = APIString::SuccessResponse(static_cast<APIRequestFunc>(number), data);
    if (data.empty()) reply += '$';
    return reply;
}

// "success" or "error N", read back from the reply text.
std::string outcomeOf(std::string_view reply) {
    if (reply.starts_with("1$")) return "success";
    const auto errorAt = reply.find('$', reply.find('$') + 1);
    if (errorAt == std::string_view::npos) return "error";
    const auto end = reply.find('$', errorAt + 1);
    return "error " +
           std::string(reply.substr(errorAt + 1, end == std::string_view::npos ? end : end - errorAt - 1));
}

}  // namespace

RequestHandler::RequestHandler(Database& database, const Rules& rules, const Clock& clock, Identity identity,
                               Limits limits, OutsideKeys keys)
    : database_(database),
      rules_(rules),
      clock_(clock),
      identity_(std::move(identity)),
      accounts_(rules, clock, limits.balanceCap),
      story_(rules),
      transfer_(accounts_, clock_, limits.transferCodeLifetime),
      transferGuard_(clock_),
      newAccountGuard_(clock_, limits.newAccountsPerAddressPerHour),
      economy_(clock_, limits.balanceCap),
      purchases_(rules.economy, economy_, keys.store),
      keys_(std::move(keys)),
      context_{rules_,         clock_,   accounts_,  story_, transfer_,
               transferGuard_, economy_, purchases_, keys_,  draws_} {
    for (const RouteRule& rule : routeTable()) {
        const int number = static_cast<int>(rule.request);
        // Every request number states its field count, so none is read loosely; and has one rule.
        if (!requestFieldCount(number))
            throw std::logic_error("request " + std::to_string(number) + " has no field count");
        if (!routes_.emplace(number, Route{&rule, paramCapBytes(rule.cap, rules_)}).second)
            throw std::logic_error("request " + std::to_string(number) + " has two rules");
    }
}

std::string RequestHandler::garbageReply() {
    return failure(static_cast<int>(APIRequestFunc::Unknown), APIError::DataError);
}

std::string RequestHandler::handle(std::string_view decoded, Endpoint endpoint) {
    const auto request = Request::parse(decoded);
    if (!request) return garbageReply();
    return handle(*request, endpoint, std::nullopt);
}

void RequestHandler::logLine(const Request& request, std::string_view reply,
                             std::chrono::steady_clock::time_point started) const {
    // One line a request, successes at debug level; the request's own text (passwords, secrets,
    // codes) never appears.
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count();
    const std::string outcome = outcomeOf(reply);
    const bool success = outcome == "success";
    std::string line = "gameserver: request " + std::to_string(request.number) + " player " +
                       std::to_string(request.playerId) + " " + outcome + " " + std::to_string(micros) +
                       " us";
    if (success) return serverlog::debug(line);
    // Refusals are worth a look, but one client's flood must not flood the log.
    const auto leftOut = refusalLines_.admit(request.peer, std::chrono::steady_clock::now());
    if (!leftOut) return;
    if (*leftOut > 0)
        line += " (" + std::to_string(*leftOut) + " refused requests from " +
                (request.peer.empty() ? std::string("this client") : request.peer) + " left out before it)";
    serverlog::info(line);
}

std::string RequestHandler::failed(const Request& request, const std::exception& error) {
    if (dynamic_cast<const DatabaseError*>(&error)) {
        serverlog::warning("gameserver: request " + std::to_string(request.number) +
                           " failed: " + error.what());
        return failure(request.number, APIError::ServerBusy);
    }
    serverlog::error("gameserver: request " + std::to_string(request.number) + " failed: " + error.what());
    return failure(request.number, APIError::Unknown);
}

std::string RequestHandler::handle(const Request& request, Endpoint endpoint,
                                   std::optional<Deadline> deadline) {
    std::string reply;
    handle(request, endpoint, deadline, [&reply](std::string r) { reply = std::move(r); });
    return reply;
}

void RequestHandler::handle(const Request& request, Endpoint endpoint, std::optional<Deadline> deadline,
                            const Deliver& deliver) {
    const auto started = std::chrono::steady_clock::now();
    bool delivered = false;
    // The line before the reply: lines stand in the order the replies went out.
    const Deliver logged = [&](std::string reply) {
        logLine(request, reply, started);
        delivered = true;
        deliver(std::move(reply));
    };
    try {
        dispatch(request, endpoint, deadline, logged);
    } catch (const std::exception& error) {
        if (!delivered) logged(failed(request, error));
    }
}

std::vector<std::string> RequestHandler::handleGroup(std::span<const Write> writes) {
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::string> replies(writes.size());
    std::vector<std::size_t> running;
    std::optional<Deadline> deadline;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (auto refused = refusal(writes[i].request, writes[i].endpoint))
            replies[i] = std::move(*refused);
        else if (writes[i].deadline <= started)
            replies[i] = failure(writes[i].request.number, APIError::ServerBusy);  // waited too long already
        else {
            running.push_back(i);
            deadline = deadline ? std::min(*deadline, writes[i].deadline) : writes[i].deadline;
        }
    }
    if (!running.empty()) {
        try {
            auto lease = database_.acquire();
            Connection& db = *lease;
            Transaction transaction(db, Transaction::Kind::Write, deadline);
            for (std::size_t i : running) {
                const Request& request = writes[i].request;
                db.prepare("SAVEPOINT request").run();
                Ran ran;
                try {
                    ran = run(db, request);
                } catch (const std::exception& error) {
                    ran = {failed(request, error), false};
                }
                // A failed request takes back only its own changes.
                if (!ran.keep) db.prepare("ROLLBACK TO request").run();
                db.prepare("RELEASE request").run();
                replies[i] = std::move(ran.reply);
            }
            transaction.commit();
        } catch (const std::exception& error) {
            // Nothing of the group was kept.
            for (std::size_t i : running) replies[i] = failed(writes[i].request, error);
        }
    }
    for (std::size_t i = 0; i < writes.size(); ++i) logLine(writes[i].request, replies[i], started);
    return replies;
}

bool RequestHandler::writes(const Request& request) const {
    if (request.number == static_cast<int>(APIRequestFunc::NewVersion_Login)) return true;
    const auto route = routes_.find(request.number);
    return route != routes_.end() && route->second.rule->kind == Transaction::Kind::Write;
}

std::optional<std::string> RequestHandler::refusal(const Request& request, Endpoint endpoint) const {
    if (request.version != identity_.versionText) return failure(request.number, APIError::WrongVersion);
    if (request.fixedWord != identity_.fixedWord) return failure(request.number, APIError::WrongSessionKey);
    const bool notice = request.number == static_cast<int>(APIRequestFunc::GetLastestNotice);
    if (notice != (endpoint == Endpoint::Notice)) return failure(request.number, APIError::FuncNotExist);
    if (request.number != static_cast<int>(APIRequestFunc::NewVersion_Login) &&
        !routes_.contains(request.number))
        return failure(request.number, APIError::UnknownFuction);
    return std::nullopt;
}

void RequestHandler::dispatch(const Request& request, Endpoint endpoint, std::optional<Deadline> deadline,
                              const Deliver& deliver) {
    if (auto refused = refusal(request, endpoint)) return deliver(std::move(*refused));
    auto lease = database_.acquire();
    const bool write = writes(request);
    Transaction transaction(*lease, write ? Transaction::Kind::Write : Transaction::Kind::Read, deadline);
    Ran ran = run(*lease, request);
    // A write is answered once its changes are committed or taken back; a read that wrote nothing
    // while its transaction still stands: ending it changes nothing the reply says.
    if (write || lease->writing()) {
        if (ran.keep)
            transaction.commit();
        else
            transaction.rollback();
    }
    deliver(std::move(ran.reply));
}

RequestHandler::Ran RequestHandler::run(Connection& db, const Request& request) {
    if (request.number == static_cast<int>(APIRequestFunc::NewVersion_Login)) {
        // A device without an account makes one: a sender making too many is told to wait.
        if (request.playerId == -1 && !request.peer.empty() && !newAccountGuard_.mayCreate(request.peer))
            return {failure(request.number, APIError::ServerBusy), false};
        Outcome outcome = login(db, request);
        if (outcome.error != APIError::NoError) return {failure(request.number, outcome.error), false};
        return {success(request.number, outcome.data), true};
    }
    const Route& route = routes_.at(request.number);
    // Every request carries a few short fields; a longer text is refused before anything reads it.
    if (request.paramText.size() > route.paramCap ||
        !fieldsExact(request, *requestFieldCount(request.number)))
        return {failure(request.number, APIError::DataError), false};
    const bool needsSession = route.rule->session == SessionCheck::Required;
    if (needsSession)
        if (const APIError session = accounts_.checkSession(db, request.playerId, request.password);
            session != APIError::NoError)
            return {failure(request.number, session), false};
    // A reply is kept under an account its session proves; a device without one (the outside
    // account's record read before any login) is answered afresh each time.
    const bool storedReply = route.rule->resend == Resend::StoredReply && !request.token.empty();
    if (storedReply &&
        (needsSession || accounts_.checkSession(db, request.playerId, request.password) == APIError::NoError))
        return runTokened(db, request, route);
    Outcome outcome = route.rule->run(context_, db, request);
    if (outcome.error != APIError::NoError)
        return {failure(request.number, outcome.error), outcome.keepRefused};
    return {success(request.number, outcome.data), true};
}

RequestHandler::Ran RequestHandler::runTokened(Connection& db, const Request& request, const Route& route) {
    if (request.token.size() > kTokenMaxLength)
        return {failure(request.number, APIError::WrongArguments), false};
    const std::string digest = paramsDigest(request.paramText);
    if (auto stored = storedReply(db, request.playerId, request.token)) {
        // The same token with another request is a client fault, never a replay.
        if (stored->number != request.number || stored->params != digest)
            return {failure(request.number, APIError::ClientServerDataNotMatch), false};
        return {stored->reply, false};
    }
    const std::int64_t before = db.totalChanges();
    Outcome outcome = route.rule->run(context_, db, request);
    if (outcome.error != APIError::NoError)
        return {failure(request.number, outcome.error), outcome.keepRefused};
    std::string reply = success(request.number, outcome.data);
    // A request that changed nothing answers the same when resent: nothing to keep.
    if (db.totalChanges() != before)
        storeReply(db, request.playerId, request.token, {request.number, digest, reply}, clock_.now());
    return {reply, true};
}

Outcome RequestHandler::login(Connection& db, const Request& request) {
    // Parameters: the device model, then the device secret (empty or absent before the device has
    // an account). A model may itself hold "#", so the secret is the last of two or more.
    std::string device;
    std::string secret;
    const std::size_t modelParts =
        request.params.size() < 2 ? request.params.size() : request.params.size() - 1;
    for (std::size_t i = 0; i < modelParts; ++i) device += (i ? "#" : "") + request.params[i];
    if (modelParts < request.params.size()) secret = request.params.back();
    if (device.size() > kDeviceNameCap) device.resize(kDeviceNameCap);

    if (request.token.size() > kTokenMaxLength) return {APIError::WrongArguments, {}};
    const bool claimPending = request.playerId != -1 && transfer_.beforeLogin(db, request.playerId, secret);
    auto result = accounts_.login(db, request.playerId, device, secret, request.token);
    if (auto* error = std::get_if<APIError>(&result)) {
        serverlog::warning("gameserver: login refused for player " + std::to_string(request.playerId) + ": " +
                           std::string(EnumName(*error)));
        return {*error, {}};
    }
    auto& in = std::get<Accounts::LoggedIn>(result);
    if (claimPending) transfer_.loggedIn(db, in.row.PLY_ID);
    // Player row & configuration record & session password & port & device secret (new accounts only).
    return {APIError::NoError, in.row.ToNetString() + '&' + rules_.configRecord.ToNetString() + '&' +
                                   in.password + '&' + std::to_string(ordinaryPort_.load()) + '&' +
                                   in.deviceSecret};
}

}  // namespace server
