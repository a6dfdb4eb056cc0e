#pragma once

#include <string_view>

namespace server {

// The economy's tables: the ledger of every balance change, stored replies of paid requests,
// unlimited replays, hidden keys, daily counters, the seven-day cycle, skin cards, bought draw
// packs and ad clicks.
inline constexpr std::string_view kEconomySchemaStep = R"sql(
CREATE TABLE ledger (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id   INTEGER NOT NULL REFERENCES players(id),
    currency    TEXT NOT NULL,                -- diamond, key, skip_ticket or free_key
    free_change INTEGER NOT NULL,
    paid_change INTEGER NOT NULL,
    request     INTEGER NOT NULL,             -- the request number that moved it
    at          INTEGER NOT NULL              -- unix seconds
);
CREATE INDEX ledger_player ON ledger (player_id);
CREATE TABLE request_tokens (
    player_id INTEGER NOT NULL REFERENCES players(id),
    token     TEXT NOT NULL,
    number    INTEGER NOT NULL,
    params    TEXT NOT NULL,
    reply     TEXT NOT NULL,                  -- the whole plain reply sent the first time
    at        INTEGER NOT NULL,
    PRIMARY KEY (player_id, token)
);
CREATE INDEX request_tokens_at ON request_tokens (at);
CREATE TABLE unlimited_replays (
    player_id   INTEGER NOT NULL REFERENCES players(id),
    story_id    INTEGER NOT NULL,
    chapter_id  INTEGER NOT NULL,
    unlocked_at INTEGER NOT NULL,
    PRIMARY KEY (player_id, story_id, chapter_id)
);
CREATE TABLE hidden_keys (
    player_id  INTEGER NOT NULL REFERENCES players(id),
    story_id   INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    key_id     INTEGER NOT NULL,
    owed       INTEGER NOT NULL CHECK (owed >= 0),  -- keys the next 801 may still add
    taken_at   INTEGER NOT NULL,
    PRIMARY KEY (player_id, story_id, chapter_id, key_id)
);
CREATE TABLE daily_counters (
    player_id       INTEGER PRIMARY KEY REFERENCES players(id),
    day             TEXT NOT NULL,                 -- game day the counts belong to
    draws_used      INTEGER NOT NULL DEFAULT 0,
    key_videos_used INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE seven_days (
    player_id INTEGER PRIMARY KEY REFERENCES players(id),
    claims    INTEGER NOT NULL DEFAULT 0,
    last_day  TEXT NOT NULL DEFAULT ''
);
CREATE TABLE skin_cards (
    player_id INTEGER NOT NULL REFERENCES players(id),
    card_id   INTEGER NOT NULL,
    PRIMARY KEY (player_id, card_id)
);
CREATE TABLE draw_packs (
    id         INTEGER PRIMARY KEY AUTOINCREMENT,
    player_id  INTEGER NOT NULL REFERENCES players(id),
    shop_item  INTEGER NOT NULL,
    draws      INTEGER NOT NULL,
    bought_at  INTEGER NOT NULL,
    handed_out INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE ad_clicks (
    player_id INTEGER NOT NULL REFERENCES players(id),
    ad_id     INTEGER NOT NULL,
    clicks    INTEGER NOT NULL,
    PRIMARY KEY (player_id, ad_id)
);
)sql";

// Why each ledger row was written, so the ledger explains every balance: a request (its number
// in `request`), an account's opening grants, the free key's half-day refill or an operator's
// grant (request 0). Balances the ledger did not yet explain (opening grants, refills and
// operator grants made before) are carried in as one row per currency, so the ledger check
// starts from what each account held.
inline constexpr std::string_view kLedgerReasonsSchemaStep = R"sql(
ALTER TABLE ledger ADD COLUMN reason TEXT NOT NULL DEFAULT 'request'
    CHECK (reason IN ('request', 'opening', 'refill', 'admin', 'carried'));
INSERT INTO ledger (player_id, currency, free_change, paid_change, request, reason, at)
SELECT c.player_id, c.kind, c.free - coalesce(l.free_sum, 0), c.paid - coalesce(l.paid_sum, 0), 0, 'carried',
       CAST(strftime('%s', 'now') AS INTEGER)
FROM currencies c
LEFT JOIN (SELECT player_id, currency, sum(free_change) AS free_sum, sum(paid_change) AS paid_sum
           FROM ledger GROUP BY player_id, currency) l
    ON l.player_id = c.player_id AND l.currency = c.kind
WHERE c.free <> coalesce(l.free_sum, 0) OR c.paid <> coalesce(l.paid_sum, 0);
INSERT INTO ledger (player_id, currency, free_change, paid_change, request, reason, at)
SELECT k.player_id, 'free_key', k.amount - coalesce(l.free_sum, 0), 0, 0, 'carried',
       CAST(strftime('%s', 'now') AS INTEGER)
FROM free_keys k
LEFT JOIN (SELECT player_id, sum(free_change) AS free_sum FROM ledger WHERE currency = 'free_key'
           GROUP BY player_id) l
    ON l.player_id = k.player_id
WHERE k.amount <> coalesce(l.free_sum, 0);
)sql";

}  // namespace server
