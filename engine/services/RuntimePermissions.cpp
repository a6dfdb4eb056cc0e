/*
 * Answers permission requests by posting one callback for each permission to the main-thread
 * queue. Both versions of request hand their answers to answerLater: the local one grants
 * everything, while the scripted one looks up its answers table first. Starting an activity logs
 * the intent, keeps it and then tells the listener.
 */
#include "engine/services/RuntimePermissions.h"

#include "engine/Log.h"
#include "engine/services/MainThreadQueue.h"

namespace engine {

void Activity::startActivity(const Intent& intent) {
    Log::info("activity: started " + intent.action + (intent.data.empty() ? "" : " for " + intent.data));
    started.push_back(intent);
    if (onStart) onStart(intent);
}

void RuntimePermissions::answerLater(std::string permission, PermissionAnswer answer,
                                     PermissionCallbacks callbacks) {
    MainThreadQueue::post([weak = weak_from_this(), permission = std::move(permission), answer,
                           callbacks = std::move(callbacks)] {
        // The answer is dropped if the provider was destroyed before the queue ran. An object not
        // held by a shared_ptr has an empty weak pointer here, so its answers would be dropped
        // too.
        if (!weak.lock()) return;
        const auto& callback = answer == PermissionAnswer::Granted  ? callbacks.granted
                               : answer == PermissionAnswer::Denied ? callbacks.denied
                                                                    : callbacks.deniedForGood;
        if (callback) callback(permission);
    });
}

void LocalRuntimePermissions::request(std::span<const std::string> permissions,
                                      PermissionCallbacks callbacks) {
    for (const auto& p : permissions) answerLater(p, PermissionAnswer::Granted, callbacks);
}

bool ScriptedRuntimePermissions::isGranted(std::string_view permission) const {
    auto it = granted.find(permission);
    return it != granted.end() && it->second;
}

void ScriptedRuntimePermissions::request(std::span<const std::string> permissions,
                                         PermissionCallbacks callbacks) {
    requests.emplace_back(permissions.begin(), permissions.end());
    for (const auto& p : permissions) {
        auto it = answers.find(p);
        const auto answer = it == answers.end() ? PermissionAnswer::Granted : it->second;
        // Stored before the callback is even posted, so isGranted says true right after the
        // request. A denial leaves an earlier grant as it is.
        if (answer == PermissionAnswer::Granted) granted[p] = true;
        answerLater(p, answer, callbacks);
    }
}

}  // namespace engine
