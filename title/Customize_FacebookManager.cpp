/*
 * Carries log-in and link sharing through the outside login provider and turns its answers into
 * message boxes and log lines. Awake starts the provider; log-in and sharing both pass through
 * WhenInitialised, which runs their work at once or starts the provider again first. The object
 * keeps no state of its own: whether the provider is ready and who is logged in is asked of the
 * provider each time. Callbacks that use this object hold a Ref and test it, since an answer can
 * come after the object is gone.
 */
#include "title/Customize_FacebookManager.h"

#include <array>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/services/Services.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "title/TitleLinks.h"

namespace {

engine::SocialLogin& Provider() { return engine::Services::socialLogin(); }

void ShowOk(std::string_view key) {
    if (MessageBox* box = MessageBox::Share())
        box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey(key));
    else
        engine::Log::warning("outside login: no message box for '" + std::string(key) + "'");
}

}  // namespace

Customize_FacebookManager* Customize_FacebookManager::Share() {
    return engine::FindObjectOfType<Customize_FacebookManager>();
}

void Customize_FacebookManager::Awake() {
    engine::Ref<Customize_FacebookManager> self(this);
    InitFB([self] {
        if (self) self->InitCallback();
    });
}

// With the provider already initialised, `callback` is not run and the app is only activated. A
// caller whose work must happen therefore tests isInitialized itself first, as WhenInitialised
// does.
void Customize_FacebookManager::InitFB(std::function<void()> callback) {
    if (Provider().isInitialized()) {
        Provider().activateApp();
        return;
    }
    engine::Ref<Customize_FacebookManager> self(this);
    Provider().init(std::move(callback), [self](bool shown) {
        if (self) self->OnHideUnity(shown);
    });
}

void Customize_FacebookManager::InitCallback() {
    if (Provider().isInitialized()) {
        Provider().activateApp();
        engine::Log::info("outside login: initialised");
    } else {
        engine::Log::warning("outside login: failed to initialise");
    }
}

void Customize_FacebookManager::OnHideUnity(bool isGameShown) {
    engine::Time::setTimeScale(isGameShown ? 1.0f : 0.0f);
}

// Each round that finds the provider not ready starts it once more and comes back with `retry` one
// higher. From 0, rounds 0 to 4 each start it, and round 5 shows the error box and drops `work`; a
// caller that begins at 3 gets two starts.
void Customize_FacebookManager::WhenInitialised(std::function<void()> work, int retry) {
    if (Provider().isInitialized()) {
        work();
        return;
    }
    if (retry >= kInitAttempts) {
        ShowOk("FacebookActiveErrorMessage");
        return;
    }
    engine::Ref<Customize_FacebookManager> self(this);
    InitFB([self, work = std::move(work), retry] {
        if (!self) return;
        if (Provider().isInitialized()) Provider().activateApp();
        self->WhenInitialised(work, retry + 1);
    });
}

void Customize_FacebookManager::FBLogin(LoginCallback callback, int retry) {
    WhenInitialised(
        [callback = std::move(callback)] {
            static const std::array<std::string, 2> kReadPermissions{"public_profile", "email"};
            Provider().logIn(kReadPermissions, callback);
        },
        retry);
}

void Customize_FacebookManager::FBShare(int retry) {
    engine::Ref<Customize_FacebookManager> self(this);
    WhenInitialised(
        [self] {
            engine::ShareLinkRequest link;
            link.url = TitleLinks::Current().makerLink;
            Provider().shareLink(link, [self](const engine::ShareResult& result) {
                if (self) self->ShareCallback(result);
            });
        },
        retry);
}

void Customize_FacebookManager::ShareCallback(const engine::ShareResult& result) {
    if (!result.error.empty()) {
        engine::Log::warning("ShareLink Error: " + result.error);
    } else if (result.cancelled) {
        engine::Log::info("ShareLink Cancelled");
    } else {
        // A share can succeed without a post id, so an empty one is logged as plain success.
        engine::Log::info(result.postId.empty() ? std::string("ShareLink success!") : result.postId);
        ShowOk("FacebookShareSuccessMessage");
    }
}

void Customize_FacebookManager::FacebookLogout() {
    if (Provider().isLoggedIn()) Provider().logOut();
}

void Customize_FacebookManager::AuthCallback(const engine::SocialLoginResult& result) {
    if (auto user = LoggedInUser(result)) {
        engine::Log::info("outside login: user " + *user);
        for (const std::string& permission : Provider().grantedPermissions())
            engine::Log::info("outside login: granted " + permission);
    }
}

// The error is tested first, because a failed log-in can also leave nobody logged in and would
// then be shown as a cancel. The user id comes from the provider's present state, not from
// `result`.
std::optional<std::string> Customize_FacebookManager::LoggedInUser(const engine::SocialLoginResult& result) {
    if (!result.error.empty()) {
        engine::Log::warning("outside login: " + result.error);
        ShowOk("FacebookLoginErrorMessage");
        return std::nullopt;
    }
    if (!Provider().isLoggedIn()) {
        engine::Log::info("User cancelled login");
        ShowOk("FacebookLoginCancelMessage");
        return std::nullopt;
    }
    std::string user = Provider().userId();
    engine::Log::info("outside login: user " + user);
    return user;
}
