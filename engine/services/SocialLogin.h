#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SocialLoginResult {
    std::string error;  // empty when none
    bool cancelled = false;
    std::string userId;
    std::vector<std::string> grantedPermissions;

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
    virtual std::vector<std::string> grantedPermissions() const = 0;
    virtual void logOut() = 0;
    virtual void shareLink(const ShareLinkRequest& request, std::function<void(const ShareResult&)> done) = 0;

protected:
    // Runs `work` on the main thread later, unless this provider is gone by then.
    void later(std::function<void()> work);
};

// Without a provider: initialising completes but never succeeds; log-in and share report an error.
class LocalSocialLogin final : public SocialLogin {
public:
    bool isInitialized() const override { return false; }
    void init(std::function<void()> onInitComplete, std::function<void(bool)> onHideGame) override;
    void activateApp() override {}
    void logIn(std::span<const std::string>, std::function<void(const SocialLoginResult&)> done) override;
    bool isLoggedIn() const override { return false; }
    std::string userId() const override { return {}; }
    std::vector<std::string> grantedPermissions() const override { return {}; }
    void logOut() override {}
    void shareLink(const ShareLinkRequest&, std::function<void(const ShareResult&)> done) override;
};

class ScriptedSocialLogin final : public SocialLogin {
public:
    bool initSucceeds = true;
    // What the next log-in answers; a result without error and not cancelled logs the user in.
    SocialLoginResult loginResult{"", false, "10001", {"public_profile", "email"}};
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
