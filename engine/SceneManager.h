#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace engine {

class Template;

// A scene load in progress; poll isDone() once per frame, or `co_await` it inside a routine.
class AsyncOperation {
public:
    struct State {
        std::string scene;
        std::int64_t requestedFrame = 0;
        bool done = false;
        bool failed = false;
        float progress = 0;
        std::vector<std::function<void()>> completed;
    };

    AsyncOperation() = default;
    explicit AsyncOperation(std::shared_ptr<State> s) : state_(std::move(s)) {}

    bool isDone() const { return !state_ || state_->done; }
    // True once done when the scene could not be loaded (the old scene stays).
    bool failed() const { return state_ && state_->failed; }
    float progress() const { return state_ ? state_->progress : 1.0f; }
    // Runs `fn` when the load completes (at once if it already has).
    void onCompleted(std::function<void()> fn) const;

    bool await_ready() const noexcept { return isDone(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}

private:
    std::shared_ptr<State> state_;
};

// The running engine's scenes (the engine's part; game code uses SceneManager).
class Scenes {
public:
    // Scene files are found by name: a registered path, else <resource root>/scenes/<name>.json.
    void registerScene(std::string name, std::string resourcePath);
    // Loads now when called from outside the frame loop (app start-up, test code), else after
    // LateUpdate of the current frame. Every object not kept across loads is destroyed first.
    // False (logged) when the scene file cannot be read; the current scene then stays.
    bool load(std::string_view name);
    AsyncOperation loadAsync(std::string_view name);
    const std::string& activeScene() const { return active_; }

    // Called by the engine after LateUpdate.
    void runDue();

private:
    std::shared_ptr<const Template> read(std::string_view name) const;
    void activate(std::string_view name, const Template& scene);

    std::map<std::string, std::string, std::less<>> paths_;
    std::string active_;
    bool activating_ = false;
    std::vector<std::pair<std::string, std::shared_ptr<const Template>>> deferred_;
    std::vector<std::shared_ptr<AsyncOperation::State>> pending_;
};

// Game code's door to the running engine's scenes.
struct SceneManager {
    static void RegisterScene(std::string name, std::string resourcePath);
    static bool LoadScene(std::string_view name);
    // Completes on a later frame than the call (at the end of the frame after the call's).
    static AsyncOperation LoadSceneAsync(std::string_view name);
    static const std::string& GetActiveSceneName();
};

}  // namespace engine
