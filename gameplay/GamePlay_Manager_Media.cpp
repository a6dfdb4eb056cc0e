// The host's sound effects (a pool of sources, looping sounds kept in the play state), music, voice
// and full-screen videos. Every start waits the audio system's 0.01 s.

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Selectable.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "foundation/VideoPanelOps.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/Chat.h"
#include "story/ChatInterfaces.h"
#include "story/Chat_UI.h"

namespace {

constexpr float kStartDelay = 0.01f;

// The cast gives null both for an unset panel and for one without the video operations, so
// PrepareVideo needs a single test for the two cases.
VideoPanelOps* VideoPanel(UGUI_Panel_UI_Control* panel) { return dynamic_cast<VideoPanelOps*>(panel); }

}  // namespace

// The button is looked up again on each call until the chat box has one, then kept in
// chatSkipButton. Without a press component the answer is "not held".
bool GamePlay_Manager::ChatSkipHeld() {
    if (!chatSkipButton) {
        const Chat* chat = Chat::Share();
        const Chat_UI* box = chat ? chat->chat_ui.get() : nullptr;
        if (box && box->SkipButton) chatSkipButton = box->SkipButton->gameObject();
    }
    const ChatSkipPress* press = ChatSkipPress::On(chatSkipButton.get());
    return press && press->Get_DownState();
}

void GamePlay_Manager::Play_Sound(int soundtype, bool looping) {
    // Skipping is silent, but a loop belongs to the scene and starts anyway.
    if (!looping && ChatSkipHeld()) return;
    if (Sound_AudioSources.empty()) {
        engine::Log::warning("gameplay: no sound sources; sound " + std::to_string(soundtype) +
                             " not played");
        return;
    }
    const auto clip = Common_Resources::Get_Sound(static_cast<Sound_Type>(soundtype));
    // A clip that already loops is not started again, and this drops a one-shot request for the
    // same clip too.
    for (const auto& source : Sound_AudioSources)
        if (source && source->isPlaying() && source->loop && source->clip == clip) return;
    for (const auto& source : Sound_AudioSources)
        if (source && !source->isPlaying()) return Play_Sound_Extent(source.get(), soundtype, looping);
    // Reached only when every source in the pool is playing. The first one that does not loop is
    // cut off and reused: with loop, one-shot, loop, the second gives way. If all of them loop,
    // the new sound is dropped.
    for (const auto& source : Sound_AudioSources)
        if (source && !source->loop) {
            source->Stop();
            return Play_Sound_Extent(source.get(), soundtype, looping);
        }
    AltDebug::Debug::Log("All SE tracks are occupied with sound loop.");
}

void GamePlay_Manager::Play_Sound_Extent(engine::AudioSource* selectedAS, int soundtype, bool looping) {
    // A clip loops on one source at most, so it is listed once: a looping sound started again by
    // what a restore reopens (a ringing call) is the saved loop, not a second one.
    auto& loops = Common_Valuable::ply_cur_GPState().loopingSoundType;
    // With 4 listed, starting loop 4 leaves the list as it is and starting loop 7 makes it 4, 7.
    // One-shots are never listed.
    if (looping && !isLoadingLoopEffect && std::find(loops.begin(), loops.end(), soundtype) == loops.end())
        loops.push_back(soundtype);
    selectedAS->loop = looping;
    selectedAS->clip = Common_Resources::Get_Sound(static_cast<Sound_Type>(soundtype));
    selectedAS->volume = Common_Valuable::SE_Volume;
    selectedAS->PlayDelayed(kStartDelay);
}

// With isKillLoopOnly the one-shots play on, but outside a side story the saved list is emptied in
// both modes, so LoadSoundEffectLoop then has nothing to restart.
void GamePlay_Manager::Stop_Sound(bool isKillLoopOnly) {
    for (const auto& source : Sound_AudioSources) {
        if (!source || (isKillLoopOnly && !source->loop)) continue;
        // Clearing the flag puts the source back among those Play_Sound may cut off when the pool
        // is full.
        source->loop = false;
        source->Stop();
    }
    // A side story's stops leave the chapter's saved loops alone.
    if (!Common_Valuable::ISsidestory) Common_Valuable::ply_cur_GPState().loopingSoundType = {};
}

// Reaches sources that are already playing. Music and voice are not touched; they take their own
// volumes at their next start.
void GamePlay_Manager::SetSoundEffectTracksVolume() {
    for (const auto& source : Sound_AudioSources)
        if (source) source->volume = Common_Valuable::SE_Volume;
}

void GamePlay_Manager::LoadSoundEffectLoop() {
    // A copy: playing must not walk the list it could change.
    const std::vector<std::int32_t> loops = Common_Valuable::ply_cur_GPState().loopingSoundType;
    if (loops.empty()) return;
    // While this is set, Play_Sound_Extent adds nothing to the saved list, so a restore only reads
    // it. It must be cleared afterwards, or loops started later would not be saved.
    isLoadingLoopEffect = true;
    for (const std::int32_t sound : loops) Play_Sound(sound, true);
    isLoadingLoopEffect = false;
}

void GamePlay_Manager::Play_Music(int musicname) {
    engine::AudioSource* source = Music_AudioSource.get();
    if (!source) {
        engine::Log::warning("gameplay: no music source; music " + std::to_string(musicname) + " not played");
        return;
    }
    const auto clip = Common_Resources::Get_Music(static_cast<Music_Name>(musicname));
    // A new clip replaces the old one only after the old one is stopped. The same clip skips this
    // block and goes straight to the restart below.
    if (source->clip != clip) {
        if (source->clip && source->isPlaying()) source->Stop();
        source->clip = clip;
    }
    if (source->volume != Common_Valuable::BGM_Volume) source->volume = Common_Valuable::BGM_Volume;
    source->PlayDelayed(kStartDelay);  // from the start, also when it already plays
}

void GamePlay_Manager::Stop_Music() {
    engine::AudioSource* source = Music_AudioSource.get();
    AltDebug::Debug::Log("STOPPING MUSIC NOW " +
                         (source && source->clip ? source->clip->name : std::string()));
    if (source) source->Stop();
}

// Unlike Play_Sound, which just starts nothing while skip is held, this also silences the line
// being spoken. Otherwise a new line replaces the current one, since there is a single voice
// source.
void GamePlay_Manager::Play_Vocal(int vocalType) {
    engine::AudioSource* source = Voice_AudioSource.get();
    if (!source) {
        engine::Log::warning("gameplay: no voice source; voice " + std::to_string(vocalType) + " not played");
        return;
    }
    if (ChatSkipHeld()) {
        if (source->isPlaying()) source->Stop();
        return;
    }
    const auto clip = Common_Resources::Get_Voice(static_cast<Vocal_Type>(vocalType));
    if (source->clip != clip) source->clip = clip;
    if (source->volume != Common_Valuable::VE_Volume) source->volume = Common_Valuable::VE_Volume;
    source->PlayDelayed(kStartDelay);
}

bool GamePlay_Manager::IsVoicePlaying() const { return Voice_AudioSource && Voice_AudioSource->isPlaying(); }

void GamePlay_Manager::StopVoice() {
    if (Voice_AudioSource) Voice_AudioSource->Stop();
}

// False is returned before anything is stopped or changed, so the caller can simply go on without
// the video. True promises that both the player and a panel with the video operations exist, which
// StartVideo and its callers use without testing again.
bool GamePlay_Manager::PrepareVideo(int video_id) {
    engine::VideoPlayer* player = videoPlayer.get();
    if (!player || !VideoPanel(VideotexturePanel.get())) {
        engine::Log::error("gameplay: the scene has no video player or video panel; video " +
                           std::to_string(video_id) + " skipped");
        return false;
    }
    if (player->isPlaying()) player->Stop();
    // One-shots and loops both stop, and outside a side story the saved loops are forgotten as
    // well. The music below is paused instead of stopped.
    Stop_Sound(false);
    if (Music_AudioSource && Music_AudioSource->isPlaying()) Music_AudioSource->Pause();
    const auto clip = Common_Resources::Get_Video(video_id);
    if (player->clip != clip) player->clip = clip;
    // The video's audio track 0 plays through the first pool source, or gets null when the pool is
    // empty.
    engine::AudioSource* first = Sound_AudioSources.empty() ? nullptr : Sound_AudioSources.front().get();
    // The first source stands for the whole pool: if its volume is out of date, all of them are
    // refreshed.
    if (first && first->volume != Common_Valuable::SE_Volume) SetSoundEffectTracksVolume();
    player->SetTargetAudioSource(0, first);
    return true;
}

// Call only after PrepareVideo returned true, and after the panel has its trigger or ending
// action: a video without a clip is marked finished inside this call.
void GamePlay_Manager::StartVideo(int video_id) {
    VideotexturePanel->Open();
    videoPlayer->Play();
    // A number without a clip would never report its end: it ends at the panel's next frame instead.
    if (!videoPlayer->clip) {
        engine::Log::warning("gameplay: video " + std::to_string(video_id) + " has no clip; it ends at once");
        VideoPanel(VideotexturePanel.get())->VideoPlayMarkFinished(*videoPlayer);
    }
}

void GamePlay_Manager::Play_Video(int video_id, std::string_view trigger_content) {
    if (!PrepareVideo(video_id)) {
        FireTriggerList(trigger_content);  // the story goes on without the picture
        return;
    }
    VideoPanelOps* panel = VideoPanel(VideotexturePanel.get());
    panel->SetSkip();
    // An empty trigger is not handed over, so the panel's own trigger content is left as it was.
    if (!trigger_content.empty()) panel->SetTrigger_content(trigger_content);
    StartVideo(video_id);
}

// The ending action runs exactly here when the video cannot be prepared; otherwise it is moved
// into the panel. Only the direct call needs the test for an empty function.
void GamePlay_Manager::PlayEnding_Video(int video_id, std::function<void()> postProcess) {
    if (!PrepareVideo(video_id)) {
        if (postProcess) postProcess();
        return;
    }
    VideoPanel(VideotexturePanel.get())->SetEndingAction(std::move(postProcess));
    StartVideo(video_id);
}

// The same source PrepareVideo gives to the video's sound; null when the pool is empty.
engine::AudioSource* GamePlay_Manager::SoundSource() {
    return Sound_AudioSources.empty() ? nullptr : Sound_AudioSources[0].get();
}

engine::VideoPlayer* GamePlay_Manager::VideoSource() { return videoPlayer.get(); }
