/*
 * Turns scene names into live object trees, at once or later in the frame. A load reads its
 * template and then activates it or queues it, while an asynchronous load queues a request and
 * reads only when due. runDue() drains the deferred loads before the asynchronous ones. Both end
 * in activate(), which destroys the roots not kept and builds the new ones.
 */
#include "engine/SceneManager.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

void AsyncOperation::onCompleted(std::function<void()> fn) const {
    if (!fn) return;
    // An operation with no state counts as done, so this test also keeps the push below from
    // dereferencing null.
    if (isDone()) {
        fn();
        return;
    }
    state_->completed.push_back(std::move(fn));
}

void Scenes::registerScene(std::string name, std::string resourcePath) {
    paths_[std::move(name)] = std::move(resourcePath);
}

std::shared_ptr<const Template> Scenes::read(std::string_view name) const {
    auto it = paths_.find(name);
    const std::string path = it != paths_.end() ? it->second : "scenes/" + std::string(name);
    auto scene = Template::Load(path);
    if (!scene) Log::error("scene '" + std::string(name) + "' cannot be loaded");
    return scene;
}

bool Scenes::load(std::string_view name) {
    auto scene = read(name);
    if (!scene) return false;
    Engine& e = Engine::current();
    // activating_ covers a load() called by objects that activate() is destroying or building: it
    // queues instead of nesting a second activation.
    if (e.inFrame() || e.routines().running() || activating_) {
        deferred_.emplace_back(std::string(name), std::move(scene));
    } else {
        activate(name, *scene);
    }
    return true;
}

AsyncOperation Scenes::loadAsync(std::string_view name) {
    auto state = std::make_shared<AsyncOperation::State>();
    state->scene = std::string(name);
    state->requestedFrame = Engine::current().clock().frameCount;
    pending_.push_back(state);
    return AsyncOperation(state);
}

void Scenes::runDue() {
    // Moved out first, so a load() made while these activate lands in the emptied list and waits
    // for the next runDue().
    auto deferred = std::move(deferred_);
    deferred_.clear();
    for (auto& [name, scene] : deferred) activate(name, *scene);

    const auto frame = Engine::current().clock().frameCount;
    std::vector<std::shared_ptr<AsyncOperation::State>> waiting;
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& op : due) {
        // A request made in frame 10 is put back while frame 10 runs and loads in frame 11.
        if (op->requestedFrame >= frame) {
            waiting.push_back(op);
            continue;
        }
        if (auto scene = read(op->scene)) {
            activate(op->scene, *scene);
        } else {
            op->failed = true;
        }
        // Set before the callbacks run, on failure too: a callback that calls onCompleted() again
        // then runs its function at once instead of growing the vector being iterated.
        op->progress = 1;
        op->done = true;
        for (auto& fn : op->completed) fn();
        op->completed.clear();
    }
    pending_.insert(pending_.begin(), waiting.begin(), waiting.end());
}

void Scenes::activate(std::string_view name, const Template& scene) {
    Engine& e = Engine::current();
    activating_ = true;
    for (GameObject* root : e.rootObjects())
        if (!root->keptAcrossLoads()) e.destroyNow(*root);
    const auto roots = BuildRoots(scene);
    active_ = std::string(name);
    activating_ = false;
    Log::info("scene '" + active_ + "' loaded: " + std::to_string(roots.size()) + " root objects");
}

void SceneManager::RegisterScene(std::string name, std::string resourcePath) {
    Engine::current().scenes().registerScene(std::move(name), std::move(resourcePath));
}
bool SceneManager::LoadScene(std::string_view name) { return Engine::current().scenes().load(name); }
AsyncOperation SceneManager::LoadSceneAsync(std::string_view name) {
    return Engine::current().scenes().loadAsync(name);
}
const std::string& SceneManager::GetActiveSceneName() { return Engine::current().scenes().activeScene(); }

}  // namespace engine
