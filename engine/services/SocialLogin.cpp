#include "engine/services/SocialLogin.h"

#include "engine/services/MainThreadQueue.h"

namespace engine {

void SocialLogin::later(std::function<void()> work) {
    MainThreadQueue::post([weak = weak_from_this(), work = std::move(work)] {
        if (weak.lock()) work();
    });
}

void LocalSocialLogin::init(std::function<void()> onInitComplete, std::function<void(bool)>) {
    if (onInitComplete) later(std::move(onInitComplete));
}

void LocalSocialLogin::logIn(std::span<const std::string>, std::function<void(const SocialLoginResult&)> done) {
    if (done) later([done = std::move(done)] { done(SocialLoginResult::failed("social login is not available on this platform")); });
}

void LocalSocialLogin::shareLink(const ShareLinkRequest&, std::function<void(const ShareResult&)> done) {
    if (done) later([done = std::move(done)] { done(ShareResult::failed("sharing is not available on this platform")); });
}

void ScriptedSocialLogin::init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    ++initCount;
    onHideGame_ = std::move(onHideGame);
    later([this, onInitComplete = std::move(onInitComplete)] {
        initialized_ = initSucceeds;
        if (onInitComplete) onInitComplete();
    });
}

void ScriptedSocialLogin::logIn(std::span<const std::string> readPermissions,
                                std::function<void(const SocialLoginResult&)> done) {
    loginPermissions.emplace_back(readPermissions.begin(), readPermissions.end());
    later([this, done = std::move(done)] {
        loggedIn_ = initialized_ && loginResult.error.empty() && !loginResult.cancelled;
        SocialLoginResult result = loginResult;
        if (!initialized_) result = SocialLoginResult::failed("not initialised");
        if (done) done(result);
    });
}

void ScriptedSocialLogin::logOut() {
    ++logOuts;
    loggedIn_ = false;
}

void ScriptedSocialLogin::shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) {
    shares.push_back(request);
    later([this, done = std::move(done)] {
        if (done) done(shareResult);
    });
}

void ScriptedSocialLogin::showGame(bool isGameShown) {
    later([this, isGameShown] {
        if (onHideGame_) onHideGame_(isGameShown);
    });
}

}  // namespace engine
