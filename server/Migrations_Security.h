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

}  // namespace server
