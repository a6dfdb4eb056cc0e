#pragma once

#include <memory>
#include <mutex>
#include <vector>

// A process-wide pool of idle objects per element type, so hot paths reuse buffers instead of
// reallocating them. Unbounded: it grows to the most objects out at one time. Safe to use from
// several threads (the game server scrambles on its worker threads).
template <class T>
class ObjectPool {
public:
    // The most recently released idle object, or a new default-made one when none is idle.
    static std::unique_ptr<T> Claim() {
        auto& s = store();
        {
            std::lock_guard lock(s.mutex);
            if (!s.pool.empty()) {
                auto item = std::move(s.pool.back());
                s.pool.pop_back();
                return item;
            }
        }
        return std::make_unique<T>();
    }

    // Makes `item` idle and clears the caller's handle; an empty handle (already released) is ignored.
    static void Release(std::unique_ptr<T>& item) {
        if (!item) return;
        auto& s = store();
        std::lock_guard lock(s.mutex);
        s.pool.push_back(std::move(item));
    }

    // Leaves at least `count` objects idle.
    static void Warmup(int count) {
        std::vector<std::unique_ptr<T>> claimed;
        for (int i = 0; i < count; ++i) claimed.push_back(Claim());
        for (auto& item : claimed) Release(item);
    }

    static void Clear() {
        auto& s = store();
        std::lock_guard lock(s.mutex);
        s.pool.clear();
    }

    static int GetSize() {
        auto& s = store();
        std::lock_guard lock(s.mutex);
        return static_cast<int>(s.pool.size());
    }

private:
    struct Store {
        std::mutex mutex;
        std::vector<std::unique_ptr<T>> pool;
    };
    static Store& store() {
        static Store instance;
        return instance;
    }
};
