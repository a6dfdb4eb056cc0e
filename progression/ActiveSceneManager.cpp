/*
 * Gives callers one way to reach media sources and UI panels, whether the title or a chapter is in
 * charge. Each method passes InCharge one action for the title host and one for a chapter role,
 * and InCharge runs the one that fits Common_Valuable::inTitleScene. Nothing is cached, so each
 * call follows the current scene. A getter gives null when the host it needs is absent, so callers
 * must check the result.
 */
#include "progression/ActiveSceneManager.h"

#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "progression/host/TitleHost.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterMedia.h"
#include "story/host/ChapterPanels.h"

namespace {

// Calls `title` on the title's host, or `gameplay` on the chapter host's `role`; `none` without one.
template <class R, class Role, class T, class G>
R InCharge(T title, Role* (*role)(), G gameplay, R none) {
    // The flag alone decides. In the title scene a missing TitleHost gives none, without falling
    // back to the chapter, and role is not called.
    if (Common_Valuable::inTitleScene) {
        TitleHost* manager = TitleHost::Get();
        return manager ? title(*manager) : none;
    }
    Role* host = role();
    return host ? gameplay(*host) : none;
}

}  // namespace

engine::VideoPlayer* ActiveSceneManager::videoPlayer() {
    // The result type is spelled out because R would otherwise be deduced from nullptr as
    // std::nullptr_t.
    return InCharge<engine::VideoPlayer*>([](TitleHost& t) { return t.VideoSource(); }, &ChapterHost::Media,
                                          [](ChapterMedia& g) { return g.VideoSource(); }, nullptr);
}

engine::AudioSource* ActiveSceneManager::soundSource() {
    return InCharge<engine::AudioSource*>([](TitleHost& t) { return t.SoundSource(); }, &ChapterHost::Media,
                                          [](ChapterMedia& g) { return g.SoundSource(); }, nullptr);
}

engine::AudioSource* ActiveSceneManager::musicSource() {
    return InCharge<engine::AudioSource*>([](TitleHost& t) { return t.MusicSource(); }, &ChapterHost::Media,
                                          [](ChapterMedia& g) { return g.MusicSource(); }, nullptr);
}

engine::AudioSource* ActiveSceneManager::voiceSource() {
    return InCharge<engine::AudioSource*>([](TitleHost& t) { return t.VoiceSource(); }, &ChapterHost::Media,
                                          [](ChapterMedia& g) { return g.VoiceSource(); }, nullptr);
}

UGUI_Panel_UI_Control* ActiveSceneManager::currentUI() {
    return InCharge<UGUI_Panel_UI_Control*>([](TitleHost& t) { return t.CurrentUI(); }, &ChapterHost::Hud,
                                            [](ChapterHud& g) { return g.CurrentUI(); }, nullptr);
}

void ActiveSceneManager::SetCurrentUI(UGUI_Panel_UI_Control* control) {
    // The setters yield nothing, but InCharge has to return a value, so the comma operator makes
    // each lambda return a 0 that is then ignored. Without a host the call does nothing.
    InCharge<int>([control](TitleHost& t) { return t.SetCurrentUI(control), 0; }, &ChapterHost::Hud,
                  [control](ChapterHud& g) { return g.SetCurrentUI(control), 0; }, 0);
}

void ActiveSceneManager::SetPreviousUI(UGUI_Panel_UI_Control* control) {
    InCharge<int>([control](TitleHost& t) { return t.SetPreviousUI(control), 0; }, &ChapterHost::Hud,
                  [control](ChapterHud& g) { return g.SetPreviousUI(control), 0; }, 0);
}

UGUI_Panel_UI_Control* ActiveSceneManager::unlockChapterPanel() {
    // The title branch gives null even when its host exists, so a panel can be had from here only
    // outside the title scene.
    return InCharge<UGUI_Panel_UI_Control*>([](TitleHost&) { return nullptr; }, &ChapterHost::Panels,
                                            [](ChapterPanels& g) { return g.UnlockChapterPanel(); }, nullptr);
}

UGUI_Panel_UI_Control* ActiveSceneManager::settingPanel() {
    return InCharge<UGUI_Panel_UI_Control*>([](TitleHost& t) { return t.SettingPanel(); },
                                            &ChapterHost::Panels,
                                            [](ChapterPanels& g) { return g.SettingPanel(); }, nullptr);
}
