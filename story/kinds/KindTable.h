#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "story/StoryTriggerType.h"

class GamePlay_StorySceneHandler;

// One trigger kind to run: the interpreter running it, the record's content and its trigger id (-1
// without a record).
struct KindCall {
    GamePlay_StorySceneHandler& story;
    std::string_view content;
    std::int32_t id;
};

// Runs one kind; false when its content was malformed (logged), which ends a trigger list that ran it.
using KindRunner = bool (*)(const KindCall& call);

// One row of a family's table: a kind and the family's runner for it.
struct KindEntry {
    StoryTriggerType kind;
    KindRunner run;
};

// A kind family as the table reads it: its name (for the check's report) and its rows.
struct KindFamily {
    std::string_view name;
    std::span<const KindEntry> kinds;
};

// The runner of every trigger kind, built from the families' tables. Building checks them: every
// accepted kind (neither rejected nor a no-op) has exactly one runner, and no family lists a kind
// that is not accepted. A kind listed twice keeps the first family's runner.
class KindTable {
public:
    explicit KindTable(std::span<const KindFamily> families);

    // The runner of `kind`, or none.
    KindRunner Find(std::int32_t kind) const;
    // What the check found, one line each; empty when the table is whole.
    const std::vector<std::string>& Problems() const { return problems_; }

    // The game's table of every family, built and checked on first use (each problem logged as an
    // error); the interpreter builds it when it comes up.
    static const KindTable& Story();

private:
    std::array<KindRunner, StoryTriggerKinds::Last + 1> runners_{};
    std::vector<std::string> problems_;
};
