#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/SizedPool.h"

namespace engine {

class RoutineScheduler;

namespace detail {
struct RoutineTask;
}

// A resumable routine: a C++20 coroutine run by the engine.
//
//   engine::Routine Blink() {
//       while (true) {
//           co_await engine::WaitForSeconds(0.5f);
//           flip();
//       }
//   }
//   ... StartCoroutine(Blink());          // inside a Behaviour
//
// The first step runs inside StartCoroutine. A routine can await another routine
// (`co_await Fade(1.0f);`), which runs at once and resumes the caller when it ends; an exception
// thrown by the inner routine comes out of that co_await.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        // The started routine this frame runs in. Named by slot, so a suspend reaches its
        // bookkeeping without reading the task.
        RoutineScheduler* scheduler = nullptr;
        std::uint32_t slot = 0;
        // The exception it ended by is held by the scheduler: a frame a resume reads stays one cache
        // line.
        bool failed = false;
        std::coroutine_handle<> parent;  // the routine awaiting this one, if any

        promise_type() = default;
        promise_type(const promise_type&) = delete;
        promise_type& operator=(const promise_type&) = delete;
        ~promise_type() {
            if (failed) forgetError();
        }
        std::exception_ptr error() const { return failed ? storedError() : nullptr; }

        // Frames started one after another lie side by side, so resuming them reads memory in order.
        static void* operator new(std::size_t size) { return sized_pool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            sized_pool::release(frame, size);
        }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                auto parent = h.promise().parent;
                return parent ? parent : std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

    private:
        std::exception_ptr storedError() const;
        void forgetError() noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine from inside another one runs it as a nested step.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept {
        handle_.promise().scheduler = awaiting.promise().scheduler;
        handle_.promise().slot = awaiting.promise().slot;
        handle_.promise().parent = awaiting;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().failed) std::rethrow_exception(handle_.promise().error());
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// What StartCoroutine returns: a handle to stop the routine or to wait for it (`co_await c;`).
// Holding it keeps nothing alive.
class Coroutine {
public:
    Coroutine() = default;
    // True once the routine ended (finished, stopped, threw, or its owner went away).
    bool done() const { return !state_ || state_->done; }
    // True only when the routine ran to its end; a stopped or failed one never finishes.
    bool finished() const { return state_ && state_->finished; }
    explicit operator bool() const { return static_cast<bool>(state_); }

    struct State {
        bool done = false;
        bool finished = false;
        detail::RoutineTask* task = nullptr;  // while not done
    };
    explicit Coroutine(std::shared_ptr<State> s) : state_(std::move(s)) {}
    detail::RoutineTask* task() const { return state_ && !state_->done ? state_->task : nullptr; }

    bool await_ready() const noexcept { return done(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<State> state_;
};

// ---- awaitables (usable only inside an engine::Routine)

// Waits `seconds` of scaled game time; a time scale of 0 holds it. Resumes on a later frame.
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const;  // in RoutineScheduler.h
    void await_resume() const noexcept {}
};

// Waits `seconds` of unscaled time, whatever the time scale.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const;  // in RoutineScheduler.h
    void await_resume() const noexcept {}
};

// Resumes in the next frame, after Update.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const;  // in RoutineScheduler.h
    void await_resume() const noexcept {}
};

// Resumes at the end of the current frame (after LateUpdate); from outside a frame, the next one.
struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const;  // in RoutineScheduler.h
    void await_resume() const noexcept {}
};

// Resumes after the next fixed (physics) step.
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    inline void await_suspend(Routine::Handle h) const;  // in RoutineScheduler.h
    void await_resume() const noexcept {}
};

// Continues at once when the predicate already holds, else checks it once per frame after Update.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

// Waits while the predicate holds.
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace engine

// The awaitables' suspends are inline there, next to the queues they fill.
#include "engine/RoutineScheduler.h"
