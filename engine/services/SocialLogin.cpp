#include "engine/services/SocialLogin.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Sha256.h"
#include "engine/services/MainThreadQueue.h"

namespace engine {

void SocialLogin::later(std::function<void()> work) {
    MainThreadQueue::post([weak = weak_from_this(), work = std::move(work)] {
        if (weak.lock()) work();
    });
}

std::string StandInAccessToken(std::string_view key, std::string_view userId) {
    return hmacSha256Hex(key, "social-login;" + std::string(userId));
}

StandInSocialLogin::Config StandInSocialLogin::LoadConfig(const std::filesystem::path& file) {
    Config config;
    std::ifstream in(file);
    const auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object() || !json.value("user_id", nlohmann::json()).is_string() ||
        !json.value("token_key", nlohmann::json()).is_string()) {
        Log::error("social login: " + file.string() + " does not read; no outside user");
        return config;
    }
    config.userId = json["user_id"].get<std::string>();
    config.tokenKey = json["token_key"].get<std::string>();
    return config;
}

bool StandInSocialLogin::ParseAnswer(std::string_view text, Answer& answer) {
    if (text == "ok") answer = Answer::User;
    else if (text == "cancel") answer = Answer::Cancel;
    else if (text == "refuse") answer = Answer::Refuse;
    else return false;
    return true;
}

void StandInSocialLogin::init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    onHideGame_ = std::move(onHideGame);
    later([this, onInitComplete = std::move(onInitComplete)] {
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    });
}

std::string StandInSocialLogin::accessToken() const {
    return loggedIn_ ? StandInAccessToken(config_.tokenKey, config_.userId) : std::string();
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
    later([this, asked = std::move(asked), done = std::move(done)] {
        if (onHideGame_) onHideGame_(true);
        SocialLoginResult result;
        if (config_.userId.empty() || config_.answer == Answer::Refuse) {
            result = SocialLoginResult::failed(config_.userId.empty() ? "no outside account is set up"
                                                                      : "the outside account refused the log-in");
        } else if (config_.answer == Answer::Cancel) {
            result.cancelled = true;
        } else {
            granted_ = asked;
            loggedIn_ = true;
            result.userId = config_.userId;
            result.grantedPermissions = granted_;
            result.accessToken = accessToken();
        }
        if (done) done(result);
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
