#include "autoplay/PhoneLaunch.h"

#include <memory>

#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/services/PhoneRuntimePermissions.h"
#include "engine/services/Services.h"
#include "title/SplashFadeOut.h"

TitleAutoplay::Result LaunchAsPhone(const PhoneLaunchOptions& options, std::ostream& transcript, bool& started) {
    engine::PhoneRuntimePermissions::Mode mode{};
    if (!engine::PhoneRuntimePermissions::ParseMode(options.permissions, mode)) mode = engine::PhoneRuntimePermissions::Mode::Granted;
    engine::Services::setPermissions(std::make_shared<engine::PhoneRuntimePermissions>(
        mode, engine::Application::persistentDataPath() / "permissions.txt"));
    started = engine::SceneManager::LoadScene(kGameScenes[0]);
    if (!started) return {TitleAutoplay::Stop::NothingToDo, "the splash scene cannot be loaded", {}};
    TitleAutoplay player(options.stepFrame, transcript, options.playChapter);
    player.menu = options.menu;
    player.branch = options.branch;
    player.voice = options.voice;
    player.stopAtMenu = options.stopAtMenu;
    player.stopRequested = options.stopRequested;
    return player.Run();
}
