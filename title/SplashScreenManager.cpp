/*
 * Plays the opening screens and then loads the title, asking for storage permission on the way.
 * Start checks the timings, fills in the texts and begins the check. Granted, refused or
 * impossible to ask, the check ends in StartScreens, which lets Fadeinout run once; that routine
 * starts LoadingScene when the last screen has faded. Unusable timings skip the check and the
 * screens and go straight to LoadingScene.
 */
#include "title/SplashScreenManager.h"

#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "title/AndroidUtils.h"

namespace {

// Fixed texts: the box comes before the player has picked a language, so it follows the device.
constexpr const char* kPermissionTextSimplified =
    "部份机种运行Sallowmark需要允许读取记忆体许可权以加载游戏资源。 \n请按确定并在之后的许可权请求弹窗中点击 '允许'按钮。";
constexpr const char* kPermissionTextTraditional =
    "部份機種運行Sallowmark需要允許讀取記憶體許可權以加載遊戲資源。\n請按確定並在之後的許可權請求彈窗中點擊 '允許'按鈕。";

// The second box, after the device was told never to ask again: the settings page, or a new check.
constexpr const char* kSettingsTextSimplified =
    "许可权请求已被拒绝且不再询问。\n请按前往设定并在设定中允许读取记忆体许可权，或按再次检查。";
constexpr const char* kSettingsTextTraditional =
    "許可權請求已被拒絕且不再詢問。\n請按前往設定並在設定中允許讀取記憶體許可權，或按再次檢查。";
constexpr const char* kOpenSettingsSimplified = "前往设定";
constexpr const char* kOpenSettingsTraditional = "前往設定";
constexpr const char* kCheckAgainSimplified = "再次检查";
constexpr const char* kCheckAgainTraditional = "再次檢查";

// Any device language other than Simplified Chinese, English included, gets the Traditional texts.
bool DeviceSpeaksSimplified() {
    return engine::Application::systemLanguage() == engine::SystemLanguage::ChineseSimplified;
}

}  // namespace

void SplashScreenManager::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("LogoImage", LogoImage);
    r("Disclaimer", Disclaimer);
    r("BestExperence", BestExperence);
    r("speed", speed);
    r("DisclaimerText", DisclaimerText);
    r("BestExperenceText", BestExperenceText);
    r("ContentWarningText", ContentWarningText);
    r("temp", temp);
    r("alphatime", alphatime);
    r("showlogotime", showlogotime);
}

// Returns an empty string when the timings can be used. The tests are written as negations so that
// a NaN, for which every comparison is false, is refused along with zero or negative values.
std::string SplashScreenManager::TimingProblem() const {
    // A step of 0 never reaches full opacity, and a negative wait is no wait at all.
    if (!(speed > 0)) return "speed must be above 0 (is " + std::to_string(speed) + ")";
    if (!(alphatime >= 0)) return "alphatime must not be negative (is " + std::to_string(alphatime) + ")";
    if (!(showlogotime >= 0))
        return "showlogotime must not be negative (is " + std::to_string(showlogotime) + ")";
    return {};
}

void SplashScreenManager::Start() {
    if (const std::string problem = TimingProblem(); !problem.empty()) {
        engine::Log::error("splash screen: " + problem + "; the screens are refused, the title loads");
        StartCoroutine(LoadingScene());
        return;
    }
    Common_Valuable::player();  // loads the profile, or makes one
    if (BestExperenceText)
        BestExperenceText->text = Common_Valuable::GetTextByKey("BestGamingExperienceText");
    if (DisclaimerText) DisclaimerText->text = Common_Valuable::GetTextByKey("StoryDisclaimerText");
    if (ContentWarningText)
        ContentWarningText->text = Common_Valuable::GetTextByKey("ContentWarning_Horror_Text");
    // Last, because with the permission already granted this starts the screens right away, and
    // their texts must be in place by then.
    checking();
}

void SplashScreenManager::Opening() { StartScreens(); }

void SplashScreenManager::checking() { CheckingPermission(); }

// Several answers and callbacks can lead here. The flag is set before the routine starts and is
// not cleared here, since a second Fadeinout would step the same temp and load the title again.
void SplashScreenManager::StartScreens() {
    if (screensStarted_) {
        engine::Log::info("splash screen: the screens are already playing; another start is ignored");
        return;
    }
    screensStarted_ = true;
    StartCoroutine(Fadeinout());
}

void SplashScreenManager::CheckingPermission() {
    // Reading alone is enough to skip the box. Once the box is confirmed, both writing and reading
    // must be granted, or both are requested.
    if (AndroidUtils::RuntimePermissionGranted(AndroidUtils::PERMISSION_READ_EXTERNAL_STORAGE)) {
        StartScreens();
        return;
    }
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("splash screen: no message box; the permission is not asked for");
        StartScreens();
        return;
    }
    box->SetMessageBoxFonts(0);
    const bool simplified = DeviceSpeaksSimplified();
    engine::Ref<SplashScreenManager> self(this);
    box->Show(
        MessageBoxType::OKCancel, simplified ? kPermissionTextSimplified : kPermissionTextTraditional,
        [self] {
            // The permissions are checked again at the answer, as they may have changed while the
            // box was open.
            if (!self) return;
            if (AndroidUtils::RuntimePermissionGranted(AndroidUtils::PERMISSION_WRITE_EXTERNAL_STORAGE) &&
                AndroidUtils::RuntimePermissionGranted(AndroidUtils::PERMISSION_READ_EXTERNAL_STORAGE)) {
                self->StartScreens();
                return;
            }
            self->AskForStorage();
        },
        [self] {
            // Declining the box asks for nothing and still starts the screens.
            if (self) self->StartScreens();
        });
}

void SplashScreenManager::AskForStorage() {
    const std::vector<std::string> permissions{AndroidUtils::PERMISSION_WRITE_EXTERNAL_STORAGE,
                                               AndroidUtils::PERMISSION_READ_EXTERNAL_STORAGE};
    // Every answer, refused for good too, leads on to the screens: the check never holds the game
    // back. The service answers once per permission, so the way on is taken once all have answered;
    // taking it at each answer would start the screens twice.
    auto left = std::make_shared<std::size_t>(permissions.size());
    engine::Ref<SplashScreenManager> self(this);
    // The lambda is copied into three callbacks, so the counter is held by a shared pointer; a
    // number captured by value would be counted separately in each copy.
    auto answered = [self, left] {
        // With two permissions the first answer takes the count from 2 to 1 and stops here; the
        // second takes it to 0 and starts the screens. The zero test comes before the decrement
        // because the count is unsigned and a further answer would wrap it around.
        if (!self || *left == 0 || --*left > 0) return;
        self->StartScreens();
    };
    AndroidUtils::RequestPermission(permissions, {[answered](const std::string&) { answered(); },
                                                  [answered](const std::string&) { answered(); },
                                                  [answered](const std::string&) { answered(); }});
}

// Offers the settings page or another check. The second choice goes back through
// CheckingPermission, which can show the first box again if reading is still not granted.
void SplashScreenManager::checking2() {
    MessageBox* box = MessageBox::Share();
    if (!box) {
        engine::Log::warning("splash screen: no message box for the settings page; the screens start");
        StartScreens();
        return;
    }
    const bool simplified = DeviceSpeaksSimplified();
    engine::Ref<SplashScreenManager> self(this);
    box->Show(
        MessageBoxType::OKCancel, simplified ? kSettingsTextSimplified : kSettingsTextTraditional,
        [self] {
            // The game goes on behind the settings page: what is granted there counts from the next
            // check, and nothing here needs the storage.
            AndroidUtils::OpenAndroidAppOption();
            if (self) self->StartScreens();
        },
        [self] {
            if (self) self->CheckingPermission();
        });
    // The order of the texts must match the callbacks above: ok opens the settings page, cancel
    // checks again.
    box->SetOkCancelButtonText(simplified ? kOpenSettingsSimplified : kOpenSettingsTraditional,
                               simplified ? kCheckAgainSimplified : kCheckAgainTraditional);
}

// Shows the screens one after another, each fading in, holding and fading out. With a speed of
// 0.25 the alpha takes four steps up and four down; with an alphatime of 0.05 and a showlogotime
// of 2, a screen lasts about 8 × 0.05 + 2 = 2.4 seconds.
engine::Routine SplashScreenManager::Fadeinout() {
    // Reset once, not per screen: each fade out brings temp back to about zero, where the next
    // fade in begins.
    temp = 0;
    for (engine::CanvasGroup* group : {LogoImage.get(), Disclaimer.get(), BestExperence.get()}) {
        if (!group) {
            engine::Log::warning("splash screen: a screen is missing; it is left out");
            // Skipping before temp is touched leaves the next screen's fade unaffected; even with
            // all three missing, the title is still loaded.
            continue;
        }
        // The step comes before the test, so the loop ends on the alpha the group reports after
        // the change. The fade out works the same way towards zero.
        do {
            temp += speed;
            group->setAlpha(temp);
            co_await engine::WaitForSeconds(alphatime);
        } while (group->alpha() < 1);
        co_await engine::WaitForSeconds(showlogotime);
        do {
            temp -= speed;
            group->setAlpha(temp);
            co_await engine::WaitForSeconds(alphatime);
        } while (group->alpha() > 0);
    }
    // Reached only after the last fade, so the load does not cut a screen short.
    StartCoroutine(LoadingScene());
}

engine::Routine SplashScreenManager::LoadingScene() {
    Common_Valuable::setNulltoALLShareGameObject();
    const engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync(kTitleScene);
    // The load is polled every kLoadPoll seconds, with at least one wait even if it finishes at
    // once.
    do {
        co_await engine::WaitForSeconds(kLoadPoll);
    } while (!load.isDone());
    co_await engine::WaitForFixedUpdate{};
}
