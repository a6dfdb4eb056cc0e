#pragma once

#include <string>

#include "net/protocol/APIError.h"
#include "server/Accounts.h"
#include "server/Clock.h"
#include "server/Database.h"
#include "server/DrawSource.h"
#include "server/Economy.h"
#include "server/Purchases.h"
#include "server/Request.h"
#include "server/Rules.h"
#include "server/StoryProgress.h"
#include "server/Transfer.h"

namespace server {

// The public keys that check the store's receipts and the outside-account provider's tokens;
// without one, every purchase or outside-account request is refused.
struct OutsideKeys {
    std::string store;
    std::string outsideLogin;
    std::string audience = "story-gameserver";  // the provider's tokens must name this server
};

// What a request's rule answers: an error number, or the reply's data.
struct Outcome {
    APIError error = APIError::NoError;
    std::string data;
    // A refusal whose changes are kept all the same (an owed fork taken back when the
    // unlock that pays for it falls short).
    bool keepRefused = false;
};

inline Outcome answer(std::string data = {}) { return {APIError::NoError, std::move(data)}; }
inline Outcome refuse(APIError error) { return {error, {}}; }
// No data: success or the error a step gave.
inline Outcome outcomeOf(APIError error) { return {error, {}}; }
inline Outcome badArguments() { return refuse(APIError::WrongArguments); }

// What the rules of the requests work with; owned by the request handler, shared by its threads.
struct RouteContext {
    const Rules& rules;
    const Clock& clock;
    Accounts& accounts;
    StoryProgress& story;
    Transfer& transfer;
    TransferGuard& transferGuard;
    Economy& economy;
    Purchases& purchases;
    const OutsideKeys& keys;
    DrawSource& draws;
};

}  // namespace server
