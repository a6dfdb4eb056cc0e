#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "net/protocol/APIError.h"
#include "net/protocol/APIRequestFunc.h"
#include "server/Accounts.h"
#include "server/Clock.h"
#include "server/Database.h"
#include "server/Request.h"
#include "server/Rules.h"
#include "server/StoryProgress.h"
#include "server/Transfer.h"

namespace server {

enum class Endpoint { Ordinary, Notice };

// Turns one decoded request into its plain reply envelope. Every request runs in one
// transaction; a request for an account must carry that account's current session password.
class RequestHandler {
public:
    struct Identity {
        std::string versionText;  // the only client version accepted
        std::string fixedWord;    // the verify string's fourth field
    };
    RequestHandler(Database& database, const Rules& rules, const Clock& clock, Identity identity);

    std::string handle(std::string_view decoded, Endpoint endpoint);

    // The port the login reply names for the requests that follow.
    void setOrdinaryPort(std::uint16_t port) { ordinaryPort_ = port; }

    // The reply to bytes that are no request at all.
    static std::string garbageReply();

private:
    struct Outcome {
        APIError error = APIError::NoError;
        std::string data;
    };
    using Handler = std::function<Outcome(Connection&, const Request&)>;
    struct Route {
        Transaction::Kind kind;
        Handler run;
        // False only where the parameters themselves are the credential (the account transfer).
        bool needsSession = true;
    };

    std::string dispatch(const Request& request, Endpoint endpoint);
    Outcome login(Connection& db, const Request& request);
    void addRoutes();
    void addAccountRoutes();

    Database& database_;
    const Rules& rules_;
    const Clock& clock_;
    Identity identity_;
    Accounts accounts_;
    StoryProgress story_;
    Transfer transfer_;
    std::map<int, Route> routes_;
    std::atomic<std::uint16_t> ordinaryPort_{0};
};

}  // namespace server
