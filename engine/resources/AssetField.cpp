/*
 * Numbers run-time assets so that a field written as a handle finds the same object again in this
 * process. The table holds weak pointers, so it keeps no asset alive.
 */
#include "engine/resources/AssetField.h"

#include <map>

#include "engine/Log.h"

namespace engine::detail {
namespace {

struct RuntimeAssets {
    std::map<long long, std::weak_ptr<void>> byHandle;
    long long last = 0;
};

RuntimeAssets& runtimeAssets() {
    static RuntimeAssets table;
    return table;
}

}  // namespace

// An asset still listed keeps its number; expired entries met on the way are dropped, and numbers
// are not reused.
long long rememberRuntimeAsset(std::shared_ptr<void> asset) {
    auto& t = runtimeAssets();
    for (auto it = t.byHandle.begin(); it != t.byHandle.end();) {
        if (it->second.expired()) {
            it = t.byHandle.erase(it);
        } else if (it->second.lock() == asset) {
            return it->first;
        } else {
            ++it;
        }
    }
    t.byHandle.emplace(++t.last, asset);
    return t.last;
}

std::shared_ptr<void> recallRuntimeAsset(long long handle) {
    auto& t = runtimeAssets();
    auto it = t.byHandle.find(handle);
    return it == t.byHandle.end() ? nullptr : it->second.lock();
}

void warnMissingAsset(const std::string& path) { Log::warning("template names a missing asset: " + path); }

}  // namespace engine::detail
