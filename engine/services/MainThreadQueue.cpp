/*
 * Carries work from posting threads to whichever thread calls drain, through one vector behind a
 * mutex.
 */
#include "engine/services/MainThreadQueue.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};

Queue& queue() {
    static Queue instance;
    return instance;
}

}  // namespace

void MainThreadQueue::post(std::function<void()> work) {
    // An empty function would throw when called, so it is dropped here.
    if (!work) return;
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(work));
}

std::size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        // Taking the whole list under the lock and running it after release lets an item call post
        // without deadlocking on the mutex.
        batch.swap(q.items);
    }
    for (auto& work : batch) {
        // A throwing item is logged and the later ones still run; it counts in the result too.
        try {
            work();
        } catch (const std::exception& e) {
            Log::error(std::string("main-thread work failed: ") + e.what());
        } catch (...) {
            Log::error("main-thread work failed");
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::pending() {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

void MainThreadQueue::clear() {
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.items.clear();
}

}  // namespace engine
