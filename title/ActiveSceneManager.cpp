/*
 * Gives shared code one way to reach the media sources and panels of whichever scene is running.
 * Each accessor hands a pair of small functions to InCharge, which applies one to the title's
 * manager or the other to a role of the chapter host, depending on Common_Valuable::inTitleScene.
 * The manager or role is looked up anew on each call and nothing is cached here, so a scene change
 * takes effect on the next call. Getters return null when nobody is in charge, and setters then do
 * nothing.
 */
#include "title/ActiveSceneManager.h"

#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterMedia.h"
#include "story/host/ChapterPanels.h"
#include "title/Title_Manager.h"

namespace {

// Calls `title` on the title's manager, or `gameplay` on the chapter host's `role`; `none` without one.
template <class R, class Role, class T, class G>
R InCharge(T title, Role* (*role)(), G gameplay, R none) {
    // The flag alone decides: in the title scene a missing manager yields `none` and the chapter
    // host is not tried instead.
    if (Common_Valuable::inTitleScene) {
        Title_Manager* manager = Title_Manager::Share();
        return manager ? title(*manager) : none;
    }
    // The role is passed as a function and asked for only here, so the title scene never queries
    // the chapter host.
    Role* host = role();
    return host ? gameplay(*host) : none;
}

}  // namespace

engine::VideoPlayer* ActiveSceneManager::videoPlayer() {
    // The result type is spelled out because a plain nullptr for `none` would otherwise conflict
    // with the pointer type. The pointer returned is only borrowed, so callers should test it for
    // null before use.
    return InCharge<engine::VideoPlayer*>([](Title_Manager& t) { return t.videoPlayer.get(); },
                                          &ChapterHost::Media,
                                          [](ChapterMedia& g) { return g.VideoSource(); }, nullptr);
}

engine::AudioSource* ActiveSceneManager::soundSource() {
    return InCharge<engine::AudioSource*>([](Title_Manager& t) { return t.Sound_AudioSource.get(); },
                                          &ChapterHost::Media,
                                          [](ChapterMedia& g) { return g.SoundSource(); }, nullptr);
}

engine::AudioSource* ActiveSceneManager::musicSource() {
    return InCharge<engine::AudioSource*>([](Title_Manager& t) { return t.Music_AudioSource.get(); },
                                          &ChapterHost::Media,
                                          [](ChapterMedia& g) { return g.MusicSource(); }, nullptr);
}

engine::AudioSource* ActiveSceneManager::voiceSource() {
    return InCharge<engine::AudioSource*>([](Title_Manager& t) { return t.Voice_AudioSource.get(); },
                                          &ChapterHost::Media,
                                          [](ChapterMedia& g) { return g.VoiceSource(); }, nullptr);
}

// The current panel belongs to the host's Hud role, while the settings and unlock panels come from
// its Panels role.
UGUI_Panel_UI_Control* ActiveSceneManager::currentUI() {
    return InCharge<UGUI_Panel_UI_Control*>([](Title_Manager& t) { return t.currentUI.get(); },
                                            &ChapterHost::Hud, [](ChapterHud& g) { return g.CurrentUI(); },
                                            nullptr);
}

void ActiveSceneManager::SetCurrentUI(UGUI_Panel_UI_Control* control) {
    // InCharge has to return a value, so the comma expression makes the call and then yields a 0
    // that nobody reads.
    InCharge<int>([control](Title_Manager& t) { return t.SetCurrentUI(control), 0; }, &ChapterHost::Hud,
                  [control](ChapterHud& g) { return g.SetCurrentUI(control), 0; }, 0);
}

void ActiveSceneManager::SetPreviousUI(UGUI_Panel_UI_Control* control) {
    // The title's side assigns the field directly, whereas the chapter side goes through a method
    // of its role.
    InCharge<int>([control](Title_Manager& t) { return t.previousUI_Panel = control, 0; }, &ChapterHost::Hud,
                  [control](ChapterHud& g) { return g.SetPreviousUI(control), 0; }, 0);
}

UGUI_Panel_UI_Control* ActiveSceneManager::unlockChapterPanel() {
    // The title has no such panel, so callers get null there even when its manager exists.
    return InCharge<UGUI_Panel_UI_Control*>([](Title_Manager&) { return nullptr; }, &ChapterHost::Panels,
                                            [](ChapterPanels& g) { return g.UnlockChapterPanel(); }, nullptr);
}

UGUI_Panel_UI_Control* ActiveSceneManager::settingPanel() {
    return InCharge<UGUI_Panel_UI_Control*>([](Title_Manager& t) { return t.Setting_Panel.get(); },
                                            &ChapterHost::Panels,
                                            [](ChapterPanels& g) { return g.SettingPanel(); }, nullptr);
}
