/*
 * Sets up the phone's side of the game, loads the first game scene and hands over to
 * TitleAutoplay. LaunchAsPhone goes through OpenAsPhone first and builds the player only when the
 * scene load succeeded; otherwise its result carries the SplashNotLoaded text.
 */
#include "autoplay/PhoneLaunch.h"

#include <memory>

#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/services/PhoneRuntimePermissions.h"
#include "engine/services/Services.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "title/SplashFadeOut.h"

bool OpenAsPhone(const std::string& permissions, std::ostream& transcript) {
    engine::PhoneRuntimePermissions::Mode mode{};
    // Text that ParseMode rejects counts as Granted, so an unknown word does not stop the launch.
    if (!engine::PhoneRuntimePermissions::ParseMode(permissions, mode))
        mode = engine::PhoneRuntimePermissions::Mode::Granted;
    auto phone = std::make_shared<engine::PhoneRuntimePermissions>(
        mode, engine::Application::persistentDataPath() / "permissions.txt");
    // The phone runs the game's package; a screen it would show over the game goes to the transcript.
    engine::Activity activity(ServerLinkSettings::Current().applicationId);
    // Set before the activity is moved into the phone. The handler holds the transcript by
    // reference, so the stream must outlive it.
    activity.onStart = [&transcript](const engine::Intent& intent) {
        transcript << "[phone] opened " << intent.action << " for " << intent.data << "\n";
    };
    phone->setCurrentActivity(std::move(activity));
    // Installed before the scene loads, so that code run by the load already finds these
    // permissions.
    engine::Services::setPermissions(phone);
    return engine::SceneManager::LoadScene(kGameScenes[0]);
}

std::string SplashNotLoaded() {
    const auto file =
        engine::Application::resourceRoot() / "scenes" / (std::string(kGameScenes[0]) + ".json");
    return "the splash scene cannot be loaded from " + file.string();
}

TitleAutoplay::Result LaunchAsPhone(const PhoneLaunchOptions& options, std::ostream& transcript,
                                    bool& started) {
    started = OpenAsPhone(options.permissions, transcript);
    if (!started) return {TitleAutoplay::Stop::NothingToDo, SplashNotLoaded(), {}};
    TitleAutoplay player(options.stepFrame, transcript, options.playChapter);
    // The choices must be in place before Run, which plays with them.
    player.menu = options.menu;
    player.branch = options.branch;
    player.voice = options.voice;
    player.stopAtMenu = options.stopAtMenu;
    player.stopRequested = options.stopRequested;
    return player.Run();
}
