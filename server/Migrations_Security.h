#pragma once

#include <string_view>

namespace server {

// Outside-login tokens seen, so none serves one request twice; claims on accounts, kept apart from
// their transfer codes.
inline constexpr std::string_view kSecuritySchemaStep = R"sql(
CREATE TABLE outside_login_nonces (
    nonce      TEXT NOT NULL,
    number     INTEGER NOT NULL,              -- the request the token served
    expires_at INTEGER NOT NULL,              -- unix seconds: the token's own expiry
    PRIMARY KEY (nonce, number)
);
CREATE INDEX outside_login_nonces_expiry ON outside_login_nonces (expires_at);
CREATE TABLE transfer_claims (
    id        INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id INTEGER NOT NULL REFERENCES players(id),
    code      TEXT NOT NULL,                  -- SHA-256 of the claim, hex
    issued_at TEXT NOT NULL
);
CREATE INDEX transfer_claims_player ON transfer_claims (player_id);
)sql";

// The token of each account-creating login, so a resend after a lost reply finds the account it
// made instead of making another; dropped once the device logs in with the account's secret.
inline constexpr std::string_view kAccountCreationsSchemaStep = R"sql(
CREATE TABLE account_creations (
    token      TEXT PRIMARY KEY,              -- SHA-256 of the login's request token, hex
    player_id  INTEGER NOT NULL REFERENCES players(id),
    created_at INTEGER NOT NULL               -- unix seconds
);
CREATE INDEX account_creations_player ON account_creations (player_id);
CREATE INDEX account_creations_age ON account_creations (created_at);
)sql";

}  // namespace server
