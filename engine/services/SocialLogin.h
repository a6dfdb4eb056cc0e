#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct SocialLoginResult {
    std::string error;  // empty when none
    bool cancelled = false;
    std::string userId;
    std::vector<std::string> grantedPermissions;
    // Proves the user to the game server; never logged or shown.
    std::string accessToken;

    static SocialLoginResult failed(std::string error) {
        SocialLoginResult r;
        r.error = std::move(error);
        return r;
    }
};

struct ShareResult {
    std::string error;
    bool cancelled = false;
    std::string postId;

    static ShareResult failed(std::string error) {
        ShareResult r;
        r.error = std::move(error);
        return r;
    }
};

struct ShareLinkRequest {
    std::string url;
    std::string title;
    std::string description;
    std::string pictureUrl;
};

// An outside social-network login. Callbacks arrive on the main thread, between frames.
class SocialLogin : public std::enable_shared_from_this<SocialLogin> {
public:
    virtual ~SocialLogin() = default;
    virtual bool isInitialized() const = 0;
    // `onHideGame(isGameShown)` is called when the provider's own screens cover or uncover the game.
    virtual void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) = 0;
    virtual void activateApp() = 0;
    virtual void logIn(std::span<const std::string> readPermissions,
                       std::function<void(const SocialLoginResult&)> done) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual std::string userId() const = 0;
    // The logged-in user's access token; empty when none.
    virtual std::string accessToken() const = 0;
    // Asks the provider for a new access token of the logged-in user, one that no request has used;
    // `done` gets it, or the empty text when there is no user or the provider refuses.
    virtual void refreshAccessToken(std::function<void(const std::string& token)> done) = 0;
    virtual std::vector<std::string> grantedPermissions() const = 0;
    virtual void logOut() = 0;
    virtual void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) = 0;

protected:
    // Runs `work` on the main thread later, unless this provider is gone by then.
    void later(std::function<void()> work);
};

// The local provider, for the game program: it initialises, covers the game with its own screens
// while a log-in runs, uncovers it, then answers as the run says. The log-in itself and its signed
// token come from the outside-services program (OutsideLink), which signs only for a user who
// gives their password.
class StandInSocialLogin final : public SocialLogin {
public:
    enum class Answer {
        User,    // the user logs in and grants what was asked
        Cancel,  // the user closes the provider's screen: no user
        Refuse,  // the provider reports an error
    };
    // What the user types on the provider's screen: false when they type nothing.
    using AskCredentials = std::function<bool(std::string& user, std::string& password)>;
    struct Config {
        Answer answer = Answer::User;
        std::string userId;    // empty: asked for, else this device's own test user
        std::string password;  // what the user types on the provider's screen; never logged
        AskCredentials ask;    // asked when no user is set
        // Where this device keeps its own test user (owner-only); empty: one for this run only.
        std::filesystem::path deviceUserFile;
    };

    StandInSocialLogin() = default;
    explicit StandInSocialLogin(Config config) : config_(std::move(config)) {}

    // "ok", "cancel" or "refuse"; false for anything else.
    static bool ParseAnswer(std::string_view text, Answer& answer);

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
    void activateApp() override {}
    void logIn(std::span<const std::string> readPermissions,
               std::function<void(const SocialLoginResult&)> done) override;
    bool isLoggedIn() const override { return loggedIn_; }
    std::string userId() const override { return loggedIn_ ? user_ : std::string(); }
    std::string accessToken() const override { return loggedIn_ ? token_ : std::string(); }
    void refreshAccessToken(std::function<void(const std::string& token)> done) override;
    std::vector<std::string> grantedPermissions() const override {
        return loggedIn_ ? granted_ : std::vector<std::string>{};
    }
    void logOut() override { loggedIn_ = false; }
    void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) override;

private:
    struct Credentials {
        std::string user;
        std::string password;
        bool signUp = false;  // a device test user the provider may not know yet
    };
    // The user to log in as; none when the user typed nothing.
    std::optional<Credentials> credentials();
    Credentials deviceUser();
    // Asks the provider to log `who` in; a device user it does not know is signed up once.
    void callProvider(const Credentials& who, std::function<void(const nlohmann::json&)> done);

    Config config_;
    std::optional<Credentials> deviceUser_;
    std::optional<Credentials> current_;
    bool initialized_ = false;
    bool loggedIn_ = false;
    std::string user_;
    std::string token_;
    int shares_ = 0;
    std::vector<std::string> granted_;
    std::function<void(bool)> onHideGame_;
};

class ScriptedSocialLogin final : public SocialLogin {
public:
    bool initSucceeds = true;
    // What the next log-in answers; a result without error and not cancelled logs the user in.
    SocialLoginResult loginResult{"", false, "10001", {"public_profile", "email"}, "token-10001"};
    ShareResult shareResult{"", false, "post-1"};

    int initCount = 0;
    int activations = 0;
    int logOuts = 0;
    std::vector<std::vector<std::string>> loginPermissions;
    std::vector<ShareLinkRequest> shares;

    bool isInitialized() const override { return initialized_; }
    void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
    void activateApp() override { ++activations; }
    void logIn(std::span<const std::string> readPermissions,
               std::function<void(const SocialLoginResult&)> done) override;
    bool isLoggedIn() const override { return loggedIn_; }
    std::string userId() const override { return loggedIn_ ? loginResult.userId : std::string(); }
    std::vector<std::string> grantedPermissions() const override {
        return loggedIn_ ? loginResult.grantedPermissions : std::vector<std::string>{};
    }
    std::string accessToken() const override { return loggedIn_ ? loginResult.accessToken : std::string(); }
    // The next token of `refreshedTokens`, else the log-in's token again.
    void refreshAccessToken(std::function<void(const std::string& token)> done) override;
    std::vector<std::string> refreshedTokens;
    int refreshes = 0;
    void logOut() override;
    void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) override;

    // The provider's screens cover (false) or uncover (true) the game.
    void showGame(bool isGameShown);

private:
    bool initialized_ = false;
    bool loggedIn_ = false;
    std::function<void(bool)> onHideGame_;
};

}  // namespace engine
