#pragma once

#include <functional>

namespace engine {
class AudioSource;
class VideoPlayer;
}  // namespace engine
class UGUI_Panel_UI_Control;

// The scene manager in charge for the panels both scenes share: the title's controller while
// Common_Valuable::inTitleScene is set, else the gameplay host. Each is none when that manager (or
// what it holds) is missing.
struct ActiveSceneManager {
    static engine::VideoPlayer* videoPlayer();
    // The first sound-effect source (the one a video's sound goes to).
    static engine::AudioSource* soundSource();
    static engine::AudioSource* musicSource();
    static engine::AudioSource* voiceSource();
    static UGUI_Panel_UI_Control* currentUI();
    // The panel slot of the manager in charge; nothing without one.
    static void SetCurrentUI(UGUI_Panel_UI_Control* control);
    // The panel the slot returns to when the current one is left with none named.
    static void SetPreviousUI(UGUI_Panel_UI_Control* control);
    static UGUI_Panel_UI_Control* settingPanel();
    // The gameplay scene's unlock-chapter panel; none in the title, whose slot falls back instead.
    static UGUI_Panel_UI_Control* unlockChapterPanel();

    // ---- the older reward panels' requests, through the manager in charge's wrappers
    // The day's remaining draws (1600), then `then` with the outcome.
    static void GetPlayerDailyRewardRecords(std::function<void(bool)> then);
    // The day's remaining key videos (1604).
    static void GetAdsKeyDailyRemainsRecord();
    static void PlayerGetAdsKeyReward();
    static void PlayerGetAdsDiamondReward(int rewardID);
    // The player's currencies read again and shown.
    static void RefreshCurrencies();
};
