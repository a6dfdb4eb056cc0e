// The title's music, sounds, greeting voices and its full-screen video.
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "title/Title_Manager.h"
#include "title/VideoPlayer_Texture.h"

namespace {

// Plays the title's music, sounds and voices, each on its own audio source, and its video on a
// texture panel. Each audio method looks up its clip, brings the source's volume in line with the
// current setting and starts it after this short delay, given in seconds. A missing source or
// panel costs only a log line, so the title runs on without that medium.
constexpr float kStartDelay = 0.01f;

}  // namespace

void Title_Manager::Play_Music(int musicname, bool loop) {
    engine::AudioSource* source = Music_AudioSource.get();
    if (!source)
        return engine::Log::warning("title: no music source; music " + std::to_string(musicname) +
                                    " not played");
    const auto clip = Common_Resources::Get_Music(static_cast<Music_Name>(musicname));
    // A source with no clip just takes the new one; one playing another clip is stopped before the
    // swap. If the clip is the same it stays, but the stop further down still applies, so asking
    // for the track already playing starts it over.
    if (!source->clip) {
        source->clip = clip;
    } else if (source->clip != clip) {
        if (source->isPlaying()) source->Stop();
        source->clip = clip;
    }
    // The volume is read at each call, so a changed setting reaches the source at the next play at
    // the latest.
    if (source->volume != Common_Valuable::BGM_Volume) source->volume = Common_Valuable::BGM_Volume;
    if (source->isPlaying()) source->Stop();
    source->loop = loop;
    source->PlayDelayed(kStartDelay);
}

void Title_Manager::Play_Sound(int soundtype) {
    engine::AudioSource* source = Sound_AudioSource.get();
    if (!source)
        return engine::Log::warning("title: no sound source; sound " + std::to_string(soundtype) +
                                    " not played");
    const auto clip = Common_Resources::Get_Sound(static_cast<Sound_Type>(soundtype));
    // The clip is assigned only when it differs, so repeating one sound, such as a button tap,
    // just starts it again.
    if (source->clip != clip) source->clip = clip;
    if (source->volume != Common_Valuable::SE_Volume) source->volume = Common_Valuable::SE_Volume;
    source->PlayDelayed(kStartDelay);
}

void Title_Manager::Play_Idol_Voice(int ivID) {
    engine::AudioSource* source = Voice_AudioSource.get();
    if (!source)
        return engine::Log::warning("title: no voice source; voice " + std::to_string(ivID) + " not played");
    source->clip = Common_Resources::Get_Idol_Voice(ivID);
    if (source->volume != Common_Valuable::VE_Volume) source->volume = Common_Valuable::VE_Volume;
    source->PlayDelayed(kStartDelay);
}

void Title_Manager::Play_Video(int video_id, std::string_view trigger_content) {
    // Both are needed: the player decodes the clip and the panel shows it. Nothing is changed when
    // either is missing.
    if (!videoPlayer || !videoTexturePanel)
        return engine::Log::error("title: no video player or video panel; video " + std::to_string(video_id) +
                                  " not played");
    videoPlayer->clip = Common_Resources::Get_Video(video_id);
    // The video's first audio track, index 0, goes through the sound effects' source, so it shares
    // that source with Play_Sound.
    videoPlayer->SetTargetAudioSource(0, Sound_AudioSource.get());
    // Cleared before opening, so a skip from an earlier video does not carry over to this one.
    videoTexturePanel->skip = false;
    // An empty argument leaves the panel's present trigger_content in place.
    if (!trigger_content.empty()) videoTexturePanel->trigger_content = trigger_content;
    videoTexturePanel->Open();
    videoPlayer->Play();
}
