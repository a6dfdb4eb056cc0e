#pragma once

#include <string>
#include <string_view>

#include "net/protocol/APIRequestFunc.h"

// Log forms of plain (unscrambled) request and reply texts with their secrets emptied, for the
// client and the game server alike. A scrambled text is as good as plain to anyone holding the key
// table, so it is never logged either.
//
// Emptied in a request: the session password (third "#" field of the verify string); for login
// (3000) every parameter (the device model and the device secret); for the account transfer
// (1501) every parameter after the player id (the transfer code); for the outside-account
// requests (1503-1505) every parameter after the outside id (the access token).
// Emptied in a success reply: for login (3000) data part 2 (the session password) and every part
// after the port (the device secret); the whole data of 713 (a new session password), 1500 (a
// transfer code) and 1501 (the taken-over account's device secret); of 1503 every ";" field after
// the binding's stamp (the claim on the bound account).
std::string RedactRequestForLog(std::string_view request);
std::string RedactReplyForLog(APIRequestFunc sent, std::string_view reply);
// The same for the data field of a success reply alone.
std::string RedactReplyDataForLog(APIRequestFunc sent, std::string_view data);
