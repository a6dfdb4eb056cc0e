#pragma once

namespace engine {
class AudioSource;
class VideoPlayer;
}  // namespace engine

// The title scene's players: its video player and sources, and the sounds its panels ask for. A
// source is none when the scene has none.
class TitleMedia {
public:
    virtual ~TitleMedia() = default;

    virtual engine::VideoPlayer* VideoSource() = 0;
    virtual engine::AudioSource* SoundSource() = 0;
    virtual engine::AudioSource* MusicSource() = 0;
    virtual engine::AudioSource* VoiceSource() = 0;
    virtual void Play_Sound(int soundtype) = 0;
    virtual void Play_Idol_Voice(int ivID) = 0;
};
