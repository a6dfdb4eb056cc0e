#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/Routine.h"

// A confirmed unlock or replay, kept in the data folder from before its request is sent until its
// branch has started in the gameplay scene. A game killed in between sends the same request again
// after its next login, with the same token, so the server answers with its first reply (no second
// charge), and starts the branch. One older than a day (the server keeps its replies a day) is
// dropped, and so is one of another account than the one logged in (switched or moved): it was
// never this account's to pay for.
struct PendingBranchStart {
    static constexpr double kKeepSeconds = 24 * 3600;
    static constexpr std::string_view kFile = "/pendingBranchStart.json";

    int branch = 0;
    int fork = -1;
    bool voice = false;
    // 901 (unlock) or 915 (replay).
    int request = 0;
    std::string token;
    // A fork unlock's divergence update, sent before the unlock; empty otherwise.
    std::string divergence;
    // The account that confirmed it.
    std::int32_t player_id = -1;
    // Game-clock time stamp of the confirmation.
    double savedAt = 0;

    // Written whole (a kill never leaves half a record); false when the write failed.
    bool Save() const;
    // None when there is no record or it cannot be read (then logged and removed).
    static std::optional<PendingBranchStart> Load();
    static void Clear();

    // Run once the record's batch was handed over: when the runner is idle again and the branch did
    // not start (`started` unset) because the server refused the request with an error of its own,
    // nothing was charged and the record is dropped; an outcome not known (no reply) keeps it.
    static engine::Routine DropIfRefused(std::shared_ptr<const bool> started);
};
