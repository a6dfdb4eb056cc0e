/*
 * Keeps one confirmed branch start as a single JSON file, which Save writes, Load reads back and
 * Clear removes. Load hands out a record only when its eight keys have the right types, its
 * request is one of the two known ones and its token is not empty; otherwise it clears the file.
 * DropIfRefused waits out the running requests and clears the file when the last result shows that
 * the server turned the start down.
 */
#include "gameplay/PendingBranchStart.h"

#include <nlohmann/json.hpp>

#include <span>

#include "engine/Log.h"
#include "foundation/AtomicFile.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "net/protocol/APIError.h"
#include "net/protocol/APIRequestFunc.h"
#include "net/runner/ConnectionManager.h"

namespace {

std::filesystem::path PathOfRecord() { return Save_Load::PathOf(PendingBranchStart::kFile); }

// Used on the kept record and on the runner's last result, so that an error left by some other
// kind of request does not drop the record.
bool KnownRequest(int request) {
    return request == static_cast<int>(APIRequestFunc::PlayerUnlockNewStory) ||
           request == static_cast<int>(APIRequestFunc::PlayerReplayKey);
}

}  // namespace

bool PendingBranchStart::Save() const {
    const nlohmann::json record{{"branch", branch},       {"fork", fork},      {"voice", voice},
                                {"request", request},     {"token", token},    {"divergence", divergence},
                                {"player_id", player_id}, {"savedAt", savedAt}};
    const std::string text = record.dump();
    std::string error;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    if (AtomicFile::Write(PathOfRecord(), std::span(bytes, text.size()), &error)) return true;
    engine::Log::error("pending branch start: not kept: " + error);
    return false;
}

std::optional<PendingBranchStart> PendingBranchStart::Load() {
    const auto path = PathOfRecord();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const auto bytes = AtomicFile::Read(path);
    // Parsing with exceptions off turns malformed text into a discarded value, and an unreadable
    // file becomes null. Neither is an object, so both fail the check below.
    const nlohmann::json record =
        bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false) : nlohmann::json();
    PendingBranchStart pending;
    // Each key is tested for presence and then type, because indexing a const json by an absent
    // key is undefined and get on a wrong type throws.
    const bool whole =
        record.is_object() && record.contains("branch") && record["branch"].is_number_integer() &&
        record.contains("fork") && record["fork"].is_number_integer() && record.contains("voice") &&
        record["voice"].is_boolean() && record.contains("request") && record["request"].is_number_integer() &&
        record.contains("token") && record["token"].is_string() && record.contains("divergence") &&
        record["divergence"].is_string() && record.contains("player_id") &&
        record["player_id"].is_number_integer() && record.contains("savedAt") &&
        record["savedAt"].is_number();
    if (whole) {
        pending.branch = record["branch"].get<int>();
        pending.fork = record["fork"].get<int>();
        pending.voice = record["voice"].get<bool>();
        pending.request = record["request"].get<int>();
        pending.token = record["token"].get<std::string>();
        pending.divergence = record["divergence"].get<std::string>();
        pending.player_id = record["player_id"].get<std::int32_t>();
        pending.savedAt = record["savedAt"].get<double>();
    }
    if (!whole || !KnownRequest(pending.request) || pending.token.empty()) {
        engine::Log::error("pending branch start: the kept record cannot be read; dropped");
        Clear();
        return std::nullopt;
    }
    return pending;
}

void PendingBranchStart::Clear() {
    // With an error code, remove does not throw on a file system failure, and an absent file is no
    // error: Clear may be called without a record.
    std::error_code ec;
    std::filesystem::remove(PathOfRecord(), ec);
}

engine::Routine PendingBranchStart::DropIfRefused(std::shared_ptr<const bool> started) {
    // The runner is looked up anew at each test, so no pointer to it is held across the wait; a
    // missing runner ends the wait too.
    co_await engine::WaitWhile([] {
        const ConnectionManager* runner = ConnectionManager::Share();
        return runner && runner->busy();
    });
    // Read only after the wait, since the branch may start meanwhile. The routine's own shared
    // pointer keeps the flag alive until then.
    if (*started) co_return;
    ConnectionManager* runner = ConnectionManager::Share();
    if (!runner) co_return;
    const API_Result& result = runner->result();
    if (!KnownRequest(static_cast<int>(result.Func)) || result.APIError == APIError::NoError) co_return;
    engine::Log::info("pending branch start: refused by the server (" +
                      std::to_string(static_cast<int>(result.APIError)) + "); dropped");
    Clear();
}
