/*
 * Keeps one process-wide table of callbacks and runs those present when an event is raised, in id
 * order. Listen returns a move-only handle whose destruction erases its entry.
 */
#include "foundation/PlayEvents.h"

#include <map>
#include <utility>
#include <vector>

namespace {

struct Watchers {
    std::map<int, PlayEvents::Watcher> byId;
    // Pre-incremented in Listen, so ids start at 1 and 0 can mark an empty handle.
    int lastId = 0;
};

Watchers& watchers() {
    static Watchers instance;
    return instance;
}

}  // namespace

PlayEvents::Watch::~Watch() {
    if (id_ != 0) watchers().byId.erase(id_);
}

PlayEvents::Watch& PlayEvents::Watch::operator=(Watch&& other) noexcept {
    if (this != &other) {
        if (id_ != 0) watchers().byId.erase(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

PlayEvents::Watch PlayEvents::Listen(Watcher watcher) {
    Watchers& all = watchers();
    const int id = ++all.lastId;
    all.byId.emplace(id, std::move(watcher));
    return Watch(id);
}

void PlayEvents::Raise(PlayEventKind kind, std::string detail) {
    const PlayEvent event{kind, std::move(detail)};
    // A watcher may stop watching from its own call: walk a copy of the ids.
    std::vector<int> ids;
    for (const auto& [id, watcher] : watchers().byId) ids.push_back(id);
    for (int id : ids) {
        const auto found = watchers().byId.find(id);
        if (found == watchers().byId.end()) continue;
        // The copy keeps the callable alive if it drops its own entry; one dropped by an earlier
        // callback was skipped above.
        const Watcher watcher = found->second;
        watcher(event);
    }
}
