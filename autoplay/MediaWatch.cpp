/*
 * Turns polled playback state into transcript lines by comparing each source with the snapshot
 * kept from the previous look. Look passes the sound sources, then music, then voice through
 * Compare, and handles the video player itself. Natural ends go straight to out_, while other clip
 * events and video starts gather in caused_ until Flush writes them after whatever was logged in
 * between.
 */
#include "autoplay/MediaWatch.h"

#include <string>

#include "base/TextFields.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "gameplay/GamePlay_Manager.h"

namespace {

// A clip by its number ("0006" is 6), or by its name when it has none.
template <class Clip>
std::string Named(const std::shared_ptr<Clip>& clip) {
    if (!clip) return "(none)";
    const auto number = textfields::ReadInt(clip->name);
    return number ? std::to_string(*number) : clip->name;
}

}  // namespace

void MediaWatch::Compare(std::string_view what, const engine::AudioSource* source, Track& seen) {
    Track now;
    if (source)
        now = {source->clip, source->isPlaying(), source->isPaused(), source->loop, source->playCount()};
    const auto say = [&](std::ostream& to, const std::shared_ptr<engine::AudioClip>& clip,
                         std::string_view event) {
        to << "  [" << what << "] " << Named(clip) << " " << event << "\n";
    };
    // A clip that ran out keeps its position at its end; a stopped one is back at 0.
    const bool ranOut = source && !now.paused && source->time() > 0;
    // The play count reveals a restart that the flags alone would hide. With seen at plays 1 and
    // playing, and now at plays 2, playing and looping, the old clip "stops" and the new one
    // "starts looping".
    if (now.plays != seen.plays) {
        // Started again: what played before on this source is cut off.
        if (seen.playing) say(caused_, seen.clip, "stops");
        say(caused_, now.clip, now.loop ? "starts looping" : "starts");
        if (!now.playing) say(caused_, now.clip, "ends");  // over within the frame
    } else if (seen.playing && !now.playing) {
        if (now.paused)
            say(caused_, seen.clip, "pauses");
        else if (ranOut)
            say(out_, seen.clip, "ends");
        else
            say(caused_, seen.clip, "stops");
    } else if (seen.paused && now.playing) {
        say(caused_, now.clip, "resumes");
    } else if (seen.paused && !now.paused) {
        say(caused_, seen.clip, "stops");
    }
    seen = now;
}

void MediaWatch::Look(const GamePlay_Manager* host) {
    if (!host) return;
    // Snapshots are matched to sources by index, so the list only grows and earlier entries keep
    // their state.
    if (sounds_.size() < host->Sound_AudioSources.size()) sounds_.resize(host->Sound_AudioSources.size());
    for (std::size_t i = 0; i < host->Sound_AudioSources.size(); ++i)
        Compare("sound", host->Sound_AudioSources[i].get(), sounds_[i]);
    Compare("music", host->Music_AudioSource.get(), music_);
    Compare("voice", host->Voice_AudioSource.get(), voice_);

    const engine::VideoPlayer* player = host->videoPlayer.get();
    const bool playing = player && player->isPlaying();
    if (playing && !videoPlaying_) caused_ << "  [video] " << Named(player->clip) << " starts\n";
    // The name comes from the last look's clip, because the player may be gone or hold another
    // clip by now.
    if (!playing && videoPlaying_) out_ << "  [video] " << Named(video_) << " ends\n";
    videoPlaying_ = playing;
    video_ = player ? player->clip : nullptr;
}

void MediaWatch::Flush() {
    out_ << caused_.str();
    // Emptied so that the next Flush does not repeat these lines.
    caused_.str({});
}
