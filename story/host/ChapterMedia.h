#pragma once

#include <functional>
#include <string_view>

namespace engine {
class AudioSource;
class VideoPlayer;
}  // namespace engine

// The chapter's sound, music, voice and video. Every number is accepted; one without a clip is silent.
class ChapterMedia {
public:
    virtual ~ChapterMedia() = default;

    // The scene's players, or none where the scene has none.
    virtual engine::AudioSource* MusicSource() = 0;
    virtual engine::AudioSource* VoiceSource() = 0;
    // The first of the sound pool, which also carries a video's sound.
    virtual engine::AudioSource* SoundSource() = 0;
    virtual engine::VideoPlayer* VideoSource() = 0;

    virtual void Play_Sound(int sound, bool looping) = 0;
    virtual void Stop_Sound(bool loopingOnly) = 0;
    // The sound pool's volume from the settings.
    virtual void SetSoundEffectTracksVolume() = 0;
    virtual void Play_Music(int music) = 0;
    virtual void Stop_Music() = 0;
    // Keeps the music as the current view's, for the restore.
    virtual void UpdateSceneMusicDictionary(int music) = 0;
    virtual void Play_Vocal(int voice) = 0;
    virtual bool IsVoicePlaying() const = 0;
    virtual void StopVoice() = 0;
    // Full-screen video; `trigger_content` runs when it ends or is skipped.
    virtual void Play_Video(int video, std::string_view trigger_content) = 0;
    // Full-screen video; `postProcess` runs once when it ends or is skipped.
    virtual void PlayEnding_Video(int video, std::function<void()> postProcess) = 0;
};
