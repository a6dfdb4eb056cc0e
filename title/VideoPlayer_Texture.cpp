#include "title/VideoPlayer_Texture.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "progression/ActiveSceneManager.h"
#include "progression/ChapterChoose_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/PendingTriggerLists.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterMedia.h"
#include "title/Title_Manager.h"

engine::VideoPlayer* VideoPlayer_Texture::ScenePlayer() { return ActiveSceneManager::videoPlayer(); }

void VideoPlayer_Texture::Start() {
    if (!SkipButton) return;
    engine::Ref<VideoPlayer_Texture> self(this);
    SkipButton->onClick.AddListener([self] {
        if (self) self->SkipButton_OnClick();
    });
}

// One subscription while enabled, to the player of the scene the panel is in.
void VideoPlayer_Texture::OnEnable() {
    engine::VideoPlayer* player = ScenePlayer();
    if (!player || player == subscribed_.get()) return;
    OnDisable();
    engine::Ref<VideoPlayer_Texture> self(this);
    subscription_ = player->loopPointReached.AddListener([self](engine::VideoPlayer& vps) {
        if (self) self->VideoPlayMarkFinished(vps);
    });
    subscribed_ = player;
}

void VideoPlayer_Texture::OnDisable() {
    if (engine::VideoPlayer* player = subscribed_.get())
        player->loopPointReached.RemoveListener(subscription_);
    subscribed_ = nullptr;
    subscription_ = 0;
}

void VideoPlayer_Texture::VideoPlayMarkFinished(engine::VideoPlayer&) { playFinished = true; }

void VideoPlayer_Texture::SkipButton_OnClick() { skip = true; }

void VideoPlayer_Texture::SetSkip() { skip = false; }

void VideoPlayer_Texture::SetTrigger_content(std::string_view content) {
    // Kept in the play state until the video ends, so a game stopped during it runs the list on
    // restore; a list replaced by the next video's is that video's to run.
    if (!trigger_content.empty()) PendingTriggerLists::Remove(trigger_content);
    PendingTriggerLists::Add(content);
    trigger_content = content;
}

void VideoPlayer_Texture::SetEndingAction(std::function<void()> actionProcess) {
    skip = false;
    forEnding = true;
    newProcess = std::move(actionProcess);
}

void VideoPlayer_Texture::Update() {
    engine::VideoPlayer* player = ScenePlayer();
    // A host made after the panel woke up: subscribe now.
    if (player && player != subscribed_.get()) OnEnable();
    if (player && player->isPlaying() && texture) {
        if (!texture->enabled()) texture->setEnabled(true);
        texture->texture = player->texture();
    }
    if (!playFinished && !skip) return;
    playFinished = false;
    EndVideo(player);
}

void VideoPlayer_Texture::EndVideo(engine::VideoPlayer* player) {
    if (player) player->Stop();
    ChapterMedia* host = Common_Valuable::inTitleScene ? nullptr : ChapterHost::Media();
    if (host) {
        host->Stop_Sound(false);
        if (engine::AudioSource* music = host->MusicSource()) music->UnPause();
    }
    if (texture) texture->setEnabled(false);
    Close();
    skip = false;
    if (forEnding) {
        // Taken out first: the action may start the next ending video with an action of its own.
        std::function<void()> action = std::exchange(newProcess, nullptr);
        forEnding = false;
        if (action) action();
        return;
    }
    if (Common_Valuable::inTitleScene) {
        // The first-launch trailer: once seen, never again; the prologue follows.
        Common_Valuable::player().trailerPlayed = 1;
        Save_Load::SavePrefs();
        Title_Manager* title = Title_Manager::Share();
        if (!title) {
            engine::Log::error("video panel: no title controller; the prologue does not start");
            return;
        }
        if (title->choose_chapter_panel)
            title->choose_chapter_panel->UpdateChapterZeroBranchState();
        else
            engine::Log::warning("video panel: no chapter choice; the prologue is not reset");
        StartCoroutine(title->LoadingScene());
        return;
    }
    if (trigger_content.empty()) return;
    // Reset before firing: the list may start the next video with a list of its own.
    const std::string list = std::exchange(trigger_content, std::string());
    if (!PendingTriggerLists::Take(list)) return;  // a restore runs it already
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->DirectTriggerByID(list);
    else
        engine::Log::warning("video panel: no story interpreter; trigger list '" + list + "' not run");
}

void VideoPlayer_Texture::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("texture", texture);
    r("SkipButton", SkipButton);
    r("triggerOnSkip", triggerOnSkip);
}
