#pragma once

#include <cstddef>
#include <span>

#include "net/protocol/APIRequestFunc.h"
#include "server/Database.h"
#include "server/routes/RouteContext.h"

namespace server {

// Whether a request must carry its account's current session password.
enum class SessionCheck {
    Required,
    // Only where the parameters themselves are the credential (the account transfer), or where a
    // device without an account may ask (the outside account's record).
    Waived,
};

// Whether a resend of the request with the same token gets the stored first reply.
enum class Resend {
    RunsAgain,
    // Moves a balance or unlocks once: a request with a token gets its stored reply when resent.
    StoredReply,
};

// The longest parameter text the request may carry.
enum class ParamCap {
    Short,          // 512 bytes: a few short fields
    Outside,        // 1024 bytes: an outside account's id and the provider's token
    Favourability,  // grows with the stories' branches
    Choices,        // grows with the stories' branches per chapter
};

using RouteRun = Outcome (*)(RouteContext&, Connection&, const Request&);

// One request the server answers: what it is, what it asks of the sender, and the rule that runs it.
struct RouteRule {
    APIRequestFunc request;
    Transaction::Kind kind;
    SessionCheck session;
    Resend resend;
    ParamCap cap;
    RouteRun run;
};

// Every request but the login, which runs before any session exists (RequestHandler::login).
std::span<const RouteRule> routeTable();

// The cap in bytes; the growing ones never below the short cap.
std::size_t paramCapBytes(ParamCap cap, const Rules& rules);

}  // namespace server
