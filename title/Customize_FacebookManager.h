#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/services/SocialLogin.h"

// The scene's hold on the outside social-network login: initialises the provider at creation (at
// most five more times when a log-in finds it not ready), stops game time while the provider's
// screens cover the game, logs in with the two read permissions, logs out and shares a link.
class Customize_FacebookManager : public engine::Behaviour {
public:
    using LoginCallback = std::function<void(const engine::SocialLoginResult&)>;
    static constexpr int kInitAttempts = 5;

    // The first instance in the loaded scene, looked up when asked for.
    static Customize_FacebookManager* Share();

    void InitFB(std::function<void()> callback);
    void InitCallback();
    // `isGameShown`: the provider uncovered the game (time runs) or covers it (time stands).
    void OnHideUnity(bool isGameShown);
    void FBLogin(LoginCallback callback, int retry);
    void FBShare(int retry);
    void ShareCallback(const engine::ShareResult& result);
    void FacebookLogout();
    void AuthCallback(const engine::SocialLoginResult& result);

    // The log-in result as both account panels read it: the error or cancel box, else the user id.
    static std::optional<std::string> LoggedInUser(const engine::SocialLoginResult& result);

    void Awake() override;

private:
    // Runs `work` once the provider is initialised, after at most kInitAttempts tries; then the box.
    void WhenInitialised(std::function<void()> work, int retry);
};

ENGINE_REGISTER_COMPONENT(Customize_FacebookManager);
