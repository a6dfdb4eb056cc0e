#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/Routine.h"
#include "story/kinds/KindTable.h"

class GamePlay_StorySceneHandler;

// The story trigger kinds that play sound effects, music, voices and videos on the gameplay host:
// 8, 12, 9, 10 and 20. Each returns false when its content is malformed (logged), which ends a
// trigger list that ran it.
struct MediaKinds {
    // Its kinds and their runners, listed once.
    static std::span<const KindEntry> Kinds();

    // "" stops every sound effect, "0" only the looping ones; a number plays that sound, once or looped.
    static bool PlaySound(std::string_view content, bool looping);
    // "" stops the music; a number plays it. Outside side stories it is kept as the scene's music.
    static bool PlayMusic(std::string_view content);
    // "-1" stops the voice; "voice" or "voice_mode_next" plays it on a routine of `story`, which
    // fires `next` (when not 0) at once for a mode other than 0, or once the voice has stopped.
    static bool PlayVoice(GamePlay_StorySceneHandler& story, std::string_view content);
    // "video" or "video_list": the list runs once the video has ended or was skipped.
    static bool PlayVideo(std::string_view content);

    // The voice routine of kind 10.
    static engine::Routine VoiceThenNext(GamePlay_StorySceneHandler& story, std::int32_t voice,
                                         std::int32_t mode, std::int32_t next);
};
