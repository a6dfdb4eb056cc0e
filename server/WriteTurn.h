#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace server {

// The in-process queue a database's writers take one at a time. Built on a mutex and a condition
// variable rather than std::timed_mutex, whose timed wait on the steady clock the thread checker
// of our compiler cannot see. std::unique_lock holds it as it held the mutex.
class WriteTurn {
public:
    void lock() {
        std::unique_lock guard(mutex_);
        free_.wait(guard, [this] { return !held_; });
        held_ = true;
    }

    template <class Clock, class Duration>
    bool try_lock_until(const std::chrono::time_point<Clock, Duration>& deadline) {
        std::unique_lock guard(mutex_);
        if (!free_.wait_until(guard, deadline, [this] { return !held_; })) return false;
        held_ = true;
        return true;
    }

    void unlock() {
        {
            std::lock_guard guard(mutex_);
            held_ = false;
        }
        free_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable free_;
    bool held_ = false;
};

}  // namespace server
