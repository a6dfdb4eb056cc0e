#pragma once

#include <string_view>

namespace server {

// The story records written at a branch end and by the side-story chooser: the chat answers chosen
// in a chapter, unlocked side stories (with their empty records) and chapter-unlock records.
inline constexpr std::string_view kStoryRecordsSchemaStep = R"sql(
CREATE TABLE question_answers (
    player_id  INTEGER NOT NULL REFERENCES players(id),
    story_id   INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    choices    TEXT NOT NULL,                 -- part%answer_answer entries joined by ";"
    PRIMARY KEY (player_id, story_id, chapter_id)
);
CREATE TABLE side_stories (
    player_id     INTEGER NOT NULL REFERENCES players(id),
    story_id      INTEGER NOT NULL,
    side_story_id INTEGER NOT NULL,
    unlocked      INTEGER NOT NULL DEFAULT 0,
    finished      INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (player_id, story_id, side_story_id)
);
CREATE TABLE chapter_unlock_records (
    player_id  INTEGER NOT NULL REFERENCES players(id),
    story_id   INTEGER NOT NULL,
    chapter_id INTEGER NOT NULL,
    PRIMARY KEY (player_id, story_id, chapter_id)
);
)sql";

// A fork raised from unlockable to unlocked (919) is owed until the unlock request of its branch
// pays for it; `owed_from` keeps the value it was raised from (NULL: nothing owed).
inline constexpr std::string_view kOwedForksSchemaStep = R"sql(
ALTER TABLE divergence ADD COLUMN owed_from INTEGER;
)sql";

// Store purchases by order id, so each order is granted once.
inline constexpr std::string_view kPurchasesSchemaStep = R"sql(
CREATE TABLE purchases (
    order_id  TEXT PRIMARY KEY,
    player_id INTEGER NOT NULL REFERENCES players(id),
    shop_item INTEGER NOT NULL,
    bought_at INTEGER NOT NULL
);
)sql";

}  // namespace server
