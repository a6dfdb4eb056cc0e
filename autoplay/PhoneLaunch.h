#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "autoplay/TitleAutoplay.h"

// How the game program launches as a phone does, at "Splash_Screen".
struct PhoneLaunchOptions {
    std::function<void()> stepFrame;
    // Plays the loaded gameplay scene to its stop.
    std::function<Autoplay::Result()> playChapter;
    std::function<bool()> stopRequested;
    // "granted", "ask", "deny" or "forever": how the phone answers the storage permission.
    std::string permissions = "granted";
    std::vector<std::string> menu;
    // The branch to start on the branch chart (none: the next one), and the voice answer.
    std::optional<int> branch;
    bool voice = true;
    bool stopAtMenu = false;
};

// Installs the phone's permissions (their grants kept in the data folder; `permissions` as in
// PhoneLaunchOptions, a screen the phone opens over the game told on `transcript`) and loads the
// splash scene; false when it cannot be loaded.
bool OpenAsPhone(const std::string& permissions, std::ostream& transcript);
// What a person is told when the splash scene cannot be loaded: where it was looked for.
std::string SplashNotLoaded();

// Opens the game as a phone does and plays from there; false in `started` when the splash scene
// cannot be loaded.
TitleAutoplay::Result LaunchAsPhone(const PhoneLaunchOptions& options, std::ostream& transcript,
                                    bool& started);
