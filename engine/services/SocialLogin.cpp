#include "engine/services/SocialLogin.h"

#include "engine/services/MainThreadQueue.h"
#include "engine/services/OutsideLink.h"

namespace engine {

void SocialLogin::later(std::function<void()> work) {
    MainThreadQueue::post([weak = weak_from_this(), work = std::move(work)] {
        if (weak.lock()) work();
    });
}

bool StandInSocialLogin::ParseAnswer(std::string_view text, Answer& answer) {
    if (text == "ok")
        answer = Answer::User;
    else if (text == "cancel")
        answer = Answer::Cancel;
    else if (text == "refuse")
        answer = Answer::Refuse;
    else
        return false;
    return true;
}

void StandInSocialLogin::init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    onHideGame_ = std::move(onHideGame);
    later([this, onInitComplete = std::move(onInitComplete)] {
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    });
}

void StandInSocialLogin::logIn(std::span<const std::string> readPermissions,
                               std::function<void(const SocialLoginResult&)> done) {
    std::vector<std::string> asked(readPermissions.begin(), readPermissions.end());
    if (!initialized_) {
        later([done = std::move(done)] {
            if (done) done(SocialLoginResult::failed("not initialised"));
        });
        return;
    }
    // The provider's screen covers the game for the log-in and uncovers it before the answer.
    later([this] {
        if (onHideGame_) onHideGame_(false);
    });
    auto answer = [this, asked = std::move(asked), done = std::move(done)](const nlohmann::json& reply) {
        if (onHideGame_) onHideGame_(true);
        SocialLoginResult result;
        if (config_.answer == Answer::Refuse) {
            result = SocialLoginResult::failed("the outside account refused the log-in");
        } else if (config_.answer == Answer::Cancel) {
            result.cancelled = true;
        } else if (!reply.value("user", nlohmann::json()).is_string() ||
                   !reply.value("token", nlohmann::json()).is_string()) {
            result =
                SocialLoginResult::failed(reply.value("error", std::string("the provider did not answer")));
        } else {
            granted_ = asked;
            loggedIn_ = true;
            user_ = reply["user"];
            token_ = reply["token"];
            result.userId = user_;
            result.grantedPermissions = granted_;
            result.accessToken = token_;
        }
        if (done) done(result);
    };
    if (config_.answer != Answer::User) {
        later([answer = std::move(answer)] { answer(nlohmann::json::object()); });
        return;
    }
    nlohmann::json request{{"op", "login"}};
    if (!config_.userId.empty()) request.update({{"user", config_.userId}, {"password", config_.password}});
    OutsideLink::call(std::move(request),
                      [weak = weak_from_this(), answer = std::move(answer)](const nlohmann::json& reply) {
                          if (weak.lock()) answer(reply);
                      });
}

void StandInSocialLogin::shareLink(const ShareLinkRequest&, std::function<void(const ShareResult&)> done) {
    later([this, done = std::move(done)] {
        ShareResult result;
        result.postId = "post-" + std::to_string(++shares_);
        if (done) done(result);
    });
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

void ScriptedSocialLogin::shareLink(const ShareLinkRequest& request,
                                    std::function<void(const ShareResult&)> done) {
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
