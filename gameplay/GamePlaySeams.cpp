/*
 * Calls a wired slot, or logs a warning in its place.
 */
#include "gameplay/GamePlaySeams.h"

#include "engine/Log.h"

namespace {

void Missing(std::string_view what) {
    engine::Log::warning("gameplay: " + std::string(what) + " is not part of the game yet; skipped");
}

template <class Fn, class... Args>
void CallOrSay(const Fn& fn, std::string_view what, Args&&... args) {
    if (fn)
        fn(std::forward<Args>(args)...);
    else
        Missing(what);
}

}  // namespace

void GamePlaySeams::RequestStoreItemlist() {
    CallOrSay(requestStoreItemlist, "the shop's price list");
}

// An emptied slot counts as unwired again, so later calls only log.
void GamePlaySeams::Reset() {
    requestStoreItemlist = nullptr;
}
