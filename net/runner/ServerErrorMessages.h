#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/protocol/APIError.h"

// What the runner does after the player presses OK on a server error's own message.
enum class ServerErrorOkAction { Nothing, OpenStorePage, Quit, BackToTitleOutsideTitleScene, AccountMoved };

struct ServerErrorMessage {
    std::string_view textKey;  // empty: the box shows the server's own text (1104)
    ServerErrorOkAction onOk = ServerErrorOkAction::Nothing;
};

// The server errors that have a message of their own and end a batch without a retry; nothing for
// every other number (those are retried).
std::optional<ServerErrorMessage> MessageForServerError(APIError error);

// The server's own text of a 1104 failure reply `reply` (the whole envelope): the third
// ";"-separated field of the error text, decoded from hexadecimal UTF-8; "" when missing.
std::string CustomLockText(std::string_view reply);
