#include "engine/services/SocialLogin.h"

#include <fstream>
#include <random>

#include "base/PrivateFiles.h"
#include "engine/Log.h"
#include "engine/services/MainThreadQueue.h"
#include "engine/services/OutsideLink.h"

namespace engine {

void SocialLogin::later(std::function<void()> work) {
    MainThreadQueue::post([weak = weak_from_this(), work = std::move(work)] {
        if (weak.lock()) work();
    });
}

// The match is exact and case-sensitive. On unknown text `answer` keeps its old value, so a
// caller's default survives.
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
        // Set before the callback runs, so a log-in started from inside onInitComplete passes the
        // check in logIn.
        initialized_ = true;
        if (onInitComplete) onInitComplete();
    });
}

void StandInSocialLogin::logIn(std::span<const std::string> readPermissions,
                               std::function<void(const SocialLoginResult&)> done) {
    std::vector<std::string> asked(readPermissions.begin(), readPermissions.end());
    // Checked at the time of the call: a log-in made right after init, before the queue has run,
    // fails even though init would be done by the time the answer arrives.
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
    // Every route below ends in this handler, so the game is uncovered before `done` hears of
    // success, cancellation or failure.
    auto answer = [this, asked = std::move(asked), done = std::move(done)](const nlohmann::json& reply) {
        if (onHideGame_) onHideGame_(true);
        SocialLoginResult result;
        if (config_.answer == Answer::Refuse) {
            result = SocialLoginResult::failed("the outside account refused the log-in");
        } else if (config_.answer == Answer::Cancel || reply.value("cancelled", false)) {
            // The type is tested as well as the presence: a missing or non-string user or token
            // counts as a failure, and the reply's error text is used if there is one.
            result.cancelled = true;
        } else if (!reply.value("user", nlohmann::json()).is_string() ||
                   !reply.value("token", nlohmann::json()).is_string()) {
            result =
                SocialLoginResult::failed(reply.value("error", std::string("the provider did not answer")));
        } else {
            // State changes only on success, so a failed or cancelled attempt leaves an earlier
            // log-in standing. The permissions asked for are granted as a whole.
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
        // An empty reply is enough, because the handler looks at the configured answer first: with
        // Cancel, {} still gives a cancelled result.
        later([answer = std::move(answer)] { answer(nlohmann::json::object()); });
        return;
    }
    current_ = credentials();
    if (!current_) {
        // Nothing typed: the user closed the provider's screen.
        later([answer = std::move(answer)] { answer({{"cancelled", true}}); });
        return;
    }
    callProvider(*current_, std::move(answer));
}

std::optional<StandInSocialLogin::Credentials> StandInSocialLogin::credentials() {
    // A configured user wins over asking, and asking wins over the device user. These first two
    // kinds are never signed up.
    if (!config_.userId.empty()) return Credentials{config_.userId, config_.password, false};
    if (config_.ask) {
        Credentials typed;
        // Typing nothing ends the log-in instead of falling back to the device user.
        if (!config_.ask(typed.user, typed.password) || typed.user.empty()) return std::nullopt;
        return typed;
    }
    return deviceUser();
}

StandInSocialLogin::Credentials StandInSocialLogin::deviceUser() {
    if (deviceUser_) return *deviceUser_;
    const auto& file = config_.deviceUserFile;
    if (!file.empty()) {
        std::ifstream in(file);
        // Parsing without exceptions turns a missing or damaged file into a discarded value, which
        // is not an object, so a new user is made below.
        const auto kept = nlohmann::json::parse(in, nullptr, false);
        if (kept.is_object() && kept.value("user", nlohmann::json()).is_string() &&
            kept.value("password", nlohmann::json()).is_string())
            return *(deviceUser_ = Credentials{kept["user"], kept["password"], true});
    }
    // A user of this device's own, with a password nobody else knows.
    std::random_device random;
    // Each word gives eight hex digits, zero-padded, and the ninth char holds the terminator. Thus
    // hex(4) is 32 digits and hex(8) is 64.
    auto hex = [&random](int words) {
        std::string out;
        char word[9];
        for (int i = 0; i < words; ++i) {
            std::snprintf(word, sizeof word, "%08x", static_cast<unsigned>(random()));
            out += word;
        }
        return out;
    };
    deviceUser_ = Credentials{"device-" + hex(4), hex(8), true};
    // A failed write is only logged: deviceUser_ still serves this run, but the next run can't
    // find this user in the file.
    if (!file.empty() &&
        !base::WritePrivateFile(
            file, nlohmann::json{{"user", deviceUser_->user}, {"password", deviceUser_->password}}.dump()))
        Log::error("outside log-in: this device's test user could not be kept in " + file.string());
    return *deviceUser_;
}

void StandInSocialLogin::callProvider(const Credentials& who,
                                      std::function<void(const nlohmann::json&)> done) {
    const nlohmann::json login{{"op", "login"}, {"user", who.user}, {"password", who.password}};
    auto reply = [weak = weak_from_this(), done = std::move(done)](const nlohmann::json& answer) {
        if (weak.lock()) done(answer);
    };
    if (!who.signUp) return OutsideLink::call(login, std::move(reply));
    // The provider may not know this device's user yet (or no longer): it signs it up once.
    OutsideLink::call(login, [who, reply = std::move(reply)](const nlohmann::json& answer) mutable {
        // Any answer without a token leads to the sign-up, whose own answer is final. On a first
        // run the login fails, the sign-up follows, and its reply reaches `done` without another
        // login.
        if (answer.contains("token")) return reply(answer);
        OutsideLink::call({{"op", "signup"}, {"user", who.user}, {"password", who.password}},
                          std::move(reply));
    });
}

void StandInSocialLogin::refreshAccessToken(std::function<void(const std::string& token)> done) {
    // The user of the last log-in, even when the game has logged out of the provider since: it
    // keeps that user's id and asks for a token with it.
    if (!current_ || user_.empty()) {
        MainThreadQueue::post([done = std::move(done)] { done({}); });
        return;
    }
    // The provider always answers; a provider gone by then answers nothing.
    OutsideLink::call({{"op", "login"}, {"user", current_->user}, {"password", current_->password}},
                      [weak = weak_from_this(), this, done = std::move(done)](const nlohmann::json& reply) {
                          const bool fresh = reply.value("token", nlohmann::json()).is_string();
                          // Only the write to token_ needs the provider alive; `done` gets its
                          // answer either way, with empty text when the reply has no string token.
                          if (weak.lock() && fresh) token_ = reply["token"];
                          done(fresh ? reply["token"].get<std::string>() : std::string());
                      });
}

void StandInSocialLogin::shareLink(const ShareLinkRequest&, std::function<void(const ShareResult&)> done) {
    later([this, done = std::move(done)] {
        ShareResult result;
        // Counted when the queued work runs, so the first delivered share is "post-1" and the next
        // "post-2".
        result.postId = "post-" + std::to_string(++shares_);
        if (done) done(result);
    });
}

void ScriptedSocialLogin::init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) {
    ++initCount;
    onHideGame_ = std::move(onHideGame);
    later([this, onInitComplete = std::move(onInitComplete)] {
        // onInitComplete runs even when initSucceeds is false, so a caller learns of the failure
        // from isInitialized.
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

void ScriptedSocialLogin::refreshAccessToken(std::function<void(const std::string& token)> done) {
    ++refreshes;
    // Answered even when this double is gone by then: the caller waits for it.
    MainThreadQueue::post([weak = weak_from_this(), this, done = std::move(done)] {
        std::string token;
        // Tokens are used up in order: with {"a", "b"}, three refreshes give "a", "b" and then
        // loginResult.accessToken. Logged out, the answer is empty and no token is used up.
        if (weak.lock() && loggedIn_ && !refreshedTokens.empty()) {
            token = refreshedTokens.front();
            refreshedTokens.erase(refreshedTokens.begin());
        } else if (weak.lock() && loggedIn_) {
            token = loginResult.accessToken;
        }
        done(token);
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
