#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "net/protocol/APIError.h"
#include "net/protocol/APIRequestFunc.h"
#include "server/Accounts.h"
#include "server/Clock.h"
#include "server/Database.h"
#include "server/DrawSource.h"
#include "server/Economy.h"
#include "server/LogBudget.h"
#include "server/Purchases.h"
#include "server/Request.h"
#include "server/Rules.h"
#include "server/StoryProgress.h"
#include "server/Transfer.h"

namespace server {

enum class Endpoint { Ordinary, Notice };

// The public keys that check the store's receipts and the outside-account provider's tokens;
// without one, every purchase or outside-account request is refused.
struct OutsideKeys {
    std::string store;
    std::string outsideLogin;
    std::string audience = "story-gameserver";  // the provider's tokens must name this server
};

// Turns one decoded request into its plain reply envelope. Every request runs in one
// transaction; a request for an account must carry that account's current session password.
class RequestHandler {
public:
    struct Identity {
        std::string versionText;  // the only client version accepted
        std::string fixedWord;    // the verify string's fourth field
    };
    struct Limits {
        std::int64_t transferCodeLifetime = 24 * 3600;  // seconds
        std::int64_t balanceCap = Accounts::kDefaultBalanceCap;
    };
    RequestHandler(Database& database, const Rules& rules, const Clock& clock, Identity identity,
                   Limits limits, OutsideKeys keys = {});

    using Deadline = Transaction::Deadline;
    // Takes a request's reply, once.
    using Deliver = std::function<void(std::string reply)>;
    // A request that cannot start its transaction by `deadline` gets 809 and changes nothing.
    std::string handle(std::string_view decoded, Endpoint endpoint);
    std::string handle(const Request& request, Endpoint endpoint, std::optional<Deadline> deadline);
    // The same, handing the reply over as soon as it stands: a write's after its commit, a read's
    // before its transaction ends (it has nothing to commit), so the reply goes out first.
    void handle(const Request& request, Endpoint endpoint, std::optional<Deadline> deadline,
                const Deliver& deliver);
    // True when the request runs in a write transaction.
    bool writes(const Request& request) const;

    struct Write {
        Request request;
        Endpoint endpoint = Endpoint::Ordinary;
        Deadline deadline;
    };
    // Runs writes in one transaction, each in a savepoint of its own, so a failed one takes back
    // only its own changes; the replies in order, once the transaction committed. One that waited
    // past its deadline gets 809 unrun; when the transaction cannot start by the earliest deadline
    // of the others, or cannot commit, they all get 809 and nothing is kept.
    std::vector<std::string> handleGroup(std::span<const Write> writes);

    // The port the login reply names for the requests that follow.
    void setOrdinaryPort(std::uint16_t port) { ordinaryPort_ = port; }
    void seedDraws(std::uint64_t seed) { draws_.seed(seed); }

    // The reply to bytes that are no request at all.
    static std::string garbageReply();

private:
    struct Outcome {
        APIError error = APIError::NoError;
        std::string data;
        // A refusal whose changes are kept all the same (an owed fork taken back when the
        // unlock that pays for it falls short).
        bool keepRefused = false;
    };
    using Handler = std::function<Outcome(Connection&, const Request&)>;
    struct Route {
        Transaction::Kind kind;
        Handler run;
        // False only where the parameters themselves are the credential (the account transfer).
        bool needsSession = true;
        // Moves a balance: a request with a token gets its stored reply when resent.
        bool tokened = false;
        // The longest parameter text the request may carry (bytes).
        std::size_t paramCap = 512;
    };

    // A request's reply, and whether its changes are kept.
    struct Ran {
        std::string reply;
        bool keep = false;
    };
    // The failure reply of a request that cannot run at all, checked before any transaction.
    std::optional<std::string> refusal(const Request& request, Endpoint endpoint) const;
    void dispatch(const Request& request, Endpoint endpoint, std::optional<Deadline> deadline,
                  const Deliver& deliver);
    // Runs a request that passed `refusal` inside the caller's transaction.
    Ran run(Connection& db, const Request& request);
    Ran runTokened(Connection& db, const Request& request, const Route& route);
    static std::string failed(const Request& request, const std::exception& error);
    void logLine(const Request& request, std::string_view reply,
                 std::chrono::steady_clock::time_point started) const;
    Outcome login(Connection& db, const Request& request);
    void addRoutes();
    void addAccountRoutes();
    void addSpendRoutes();
    void addDrawRoutes();
    void addShopRoutes();
    void addStoryRecordRoutes();
    APIError grantReward(Connection& db, std::int64_t playerId, const RewardRule& reward, int request);
    // Draws `draws` cards for the player and grants them; an owned skin is left out.
    std::variant<std::vector<int>, APIError> drawCards(Connection& db, std::int64_t playerId, int draws,
                                                       int request);

    Database& database_;
    const Rules& rules_;
    const Clock& clock_;
    Identity identity_;
    Accounts accounts_;
    StoryProgress story_;
    Transfer transfer_;
    TransferGuard transferGuard_;
    Economy economy_;
    Purchases purchases_;
    OutsideKeys keys_;
    DrawSource draws_;
    std::map<int, Route> routes_;
    std::atomic<std::uint16_t> ordinaryPort_{0};
    // Refused requests' lines, a few a second per client address.
    mutable LogBudget refusalLines_{5, std::chrono::seconds(1)};
};

}  // namespace server
