#include "title/ActiveSceneManager.h"

#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "gameplay/GamePlay_Manager.h"
#include "title/Title_Manager.h"

namespace {

// Calls `title` or `gameplay` on the manager in charge; `none` without one.
template <class R, class T, class G>
R InCharge(T title, G gameplay, R none) {
    if (Common_Valuable::inTitleScene) {
        Title_Manager* manager = Title_Manager::Share();
        return manager ? title(*manager) : none;
    }
    GamePlay_Manager* host = GamePlay_Manager::Share();
    return host ? gameplay(*host) : none;
}

}  // namespace

engine::VideoPlayer* ActiveSceneManager::videoPlayer() {
    return InCharge<engine::VideoPlayer*>([](Title_Manager& t) { return t.videoPlayer.get(); },
                                          [](GamePlay_Manager& g) { return g.videoPlayer.get(); }, nullptr);
}

engine::AudioSource* ActiveSceneManager::soundSource() {
    return InCharge<engine::AudioSource*>(
        [](Title_Manager& t) { return t.Sound_AudioSource.get(); },
        [](GamePlay_Manager& g) {
            return g.Sound_AudioSources.empty() ? nullptr : g.Sound_AudioSources[0].get();
        },
        nullptr);
}

engine::AudioSource* ActiveSceneManager::musicSource() {
    return InCharge<engine::AudioSource*>([](Title_Manager& t) { return t.Music_AudioSource.get(); },
                                          [](GamePlay_Manager& g) { return g.Music_AudioSource.get(); },
                                          nullptr);
}

engine::AudioSource* ActiveSceneManager::voiceSource() {
    return InCharge<engine::AudioSource*>([](Title_Manager& t) { return t.Voice_AudioSource.get(); },
                                          [](GamePlay_Manager& g) { return g.Voice_AudioSource.get(); },
                                          nullptr);
}

UGUI_Panel_UI_Control* ActiveSceneManager::currentUI() {
    return InCharge<UGUI_Panel_UI_Control*>([](Title_Manager& t) { return t.currentUI.get(); },
                                            [](GamePlay_Manager& g) { return g.currentUI.get(); }, nullptr);
}

void ActiveSceneManager::SetCurrentUI(UGUI_Panel_UI_Control* control) {
    InCharge<int>([control](Title_Manager& t) { return t.SetCurrentUI(control), 0; },
                  [control](GamePlay_Manager& g) { return g.SetCurrentUI(control), 0; }, 0);
}

void ActiveSceneManager::SetPreviousUI(UGUI_Panel_UI_Control* control) {
    InCharge<int>([control](Title_Manager& t) { return t.previousUI_Panel = control, 0; },
                  [control](GamePlay_Manager& g) { return g.previousUI_Panel = control, 0; }, 0);
}

UGUI_Panel_UI_Control* ActiveSceneManager::unlockChapterPanel() {
    return InCharge<UGUI_Panel_UI_Control*>(
        [](Title_Manager&) { return nullptr; },
        [](GamePlay_Manager& g) { return g.Unlockchapterchoosepanel.get(); }, nullptr);
}

UGUI_Panel_UI_Control* ActiveSceneManager::settingPanel() {
    return InCharge<UGUI_Panel_UI_Control*>([](Title_Manager& t) { return t.Setting_Panel.get(); },
                                            [](GamePlay_Manager& g) { return g.Setting_Panel.get(); },
                                            nullptr);
}
