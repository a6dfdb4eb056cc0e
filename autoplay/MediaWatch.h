#pragma once

#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
struct AudioClip;
struct VideoClip;
}  // namespace engine
class GamePlay_Manager;

// Writes what the gameplay host's sources and video player really did since the last look: sound,
// music and voice clips that started, paused, resumed, ran out or were stopped, and videos that
// started and ended. Looked at once per frame, so nothing that lasts a frame is missed.
class MediaWatch {
public:
    explicit MediaWatch(std::ostream& out) : out_(out) {}

    // Writes the clips that ran out at once and keeps the rest (starts, stops, pauses) for Flush, so
    // a transcript can put what the frame logged in between: a clip's end may fire a trigger, and
    // triggers start and stop clips.
    void Look(const GamePlay_Manager* host);
    void Flush();

private:
    struct Track {
        std::shared_ptr<engine::AudioClip> clip;
        bool playing = false;
        bool paused = false;
        bool loop = false;
        int plays = 0;
    };
    void Compare(std::string_view what, const engine::AudioSource* source, Track& seen);

    std::ostream& out_;
    std::ostringstream caused_;
    std::vector<Track> sounds_;
    Track music_, voice_;
    std::shared_ptr<engine::VideoClip> video_;
    bool videoPlaying_ = false;
};
