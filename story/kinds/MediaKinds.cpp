/*
 * Turns the text of media triggers into calls on the gameplay host for sounds, music, voices and
 * videos. The trigger runners parse their content before they look for the host, so malformed text
 * returns false even in a scene without one, while a missing host returns true and lets a trigger
 * list go on. A played voice goes through a routine on the interpreter, which can fire a follow-up
 * trigger later. The dialogue's direct entries at the end make the same host calls but return
 * nothing and start no routine.
 */
#include "story/kinds/MediaKinds.h"

#include <optional>
#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/PendingTriggerLists.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"

namespace {

using Kind = StoryTriggerType;

std::string KindName(Kind kind) {
    const auto number = static_cast<std::int32_t>(kind);
    return "trigger kind " + std::to_string(number) + " (" + std::string(StoryTriggerKinds::Name(number)) +
           ")";
}

// A decimal number field; none (logged) for anything else, so no partial number ever plays.
std::optional<std::int32_t> Number(Kind kind, std::string_view field, std::string_view content) {
    const auto value = textfields::ReadInt(field);
    if (!value)
        engine::Log::warning(KindName(kind) + ": '" + std::string(field) + "' in content '" +
                             std::string(content) + "' is not a number; the trigger ends here");
    return value;
}

// The gameplay host, or none (logged, with the content, so a test scene without one still shows
// what fired).
StoryHost* Host(Kind kind, std::string_view content) {
    auto* host = StoryHost::Get();
    if (!host)
        engine::Log::warning(KindName(kind) + ": no gameplay host in the scene; content '" +
                             std::string(content) + "' not played");
    return host;
}

// The number is kept as given, so -1 records that the music was stopped. During a side story the
// scene's record stays as it was.
void KeepSceneMusic(StoryHost& host, std::int32_t music) {
    if (!Common_Valuable::ISsidestory) host.UpdateSceneMusicDictionary(music);
}

}  // namespace

// The array is static because the returned span only points at it. The lambdas capture nothing,
// which lets them convert to plain KindRunner pointers.
std::span<const KindEntry> MediaKinds::Kinds() {
    static constexpr KindEntry kinds[] = {
        {Kind::PlaySound, [](const KindCall& call) { return PlaySound(call.content, false); }},
        {Kind::PlaySound_Loop, [](const KindCall& call) { return PlaySound(call.content, true); }},
        {Kind::PlayMusic, [](const KindCall& call) { return PlayMusic(call.content); }},
        {Kind::PlayVoice, [](const KindCall& call) { return PlayVoice(call.story, call.content); }},
        {Kind::PlayVideo, [](const KindCall& call) { return PlayVideo(call.content); }},
    };
    return kinds;
}

bool MediaKinds::PlaySound(std::string_view content, bool looping) {
    const Kind kind = looping ? Kind::PlaySound_Loop : Kind::PlaySound;
    std::optional<std::int32_t> sound;
    // The assignment inside the condition parses only when the content is neither empty nor "0";
    // those two leave `sound` unset, which means stop. So "7" sets 7, while "x" ends the trigger
    // here.
    if (!content.empty() && content != "0" && !(sound = Number(kind, content, content))) return false;
    StoryHost* host = Host(kind, content);
    if (!host) return true;
    // Without a number the content is "" or "0", and the flag tells them apart: "" passes false
    // and stops every effect, "0" passes true and stops only the looping ones.
    if (sound)
        host->Play_Sound(*sound, looping);
    else
        host->Stop_Sound(!content.empty());
    return true;
}

bool MediaKinds::PlayMusic(std::string_view content) {
    std::optional<std::int32_t> music;
    // Only empty content means stop here; "0" is parsed like other numbers and reaches Play_Music,
    // unlike in PlaySound.
    if (!content.empty() && !(music = Number(Kind::PlayMusic, content, content))) return false;
    StoryHost* host = Host(Kind::PlayMusic, content);
    if (!host) return true;
    if (music)
        host->Play_Music(*music);
    else
        host->Stop_Music();
    KeepSceneMusic(*host, music.value_or(-1));
    return true;
}

bool MediaKinds::PlayVoice(GamePlay_StorySceneHandler& story, std::string_view content) {
    std::vector<std::string_view> fields = textfields::Split(content, '_');
    // One field, or voice, mode and follow-up; two would read past the fields. Extra fields are not read.
    if (fields.size() == 2) {
        engine::Log::warning(KindName(Kind::PlayVoice) + ": content '" + std::string(content) +
                             "' is neither voice nor voice_mode_next; the trigger ends here");
        return false;
    }
    // Cut before parsing, so text in a fourth or later field cannot make the trigger fail.
    if (fields.size() > 3) fields.resize(3);
    std::vector<std::int32_t> numbers;
    for (std::string_view field : fields) {
        const auto number = Number(Kind::PlayVoice, field, content);
        if (!number) return false;
        numbers.push_back(*number);
    }
    StoryHost* host = Host(Kind::PlayVoice, content);
    if (!host) return true;
    // Only a lone -1 stops the voice; as the first of three fields it goes to the routine like
    // another voice number.
    if (fields.size() == 1 && numbers[0] == -1) {
        host->StopVoice();
        return true;
    }
    // For "12_0_45" the voice is 12, the mode 0 and the follow-up 45. A single field gives 0 for
    // both, so the routine waits for the voice and then fires nothing.
    const std::int32_t mode = numbers.size() == 3 ? numbers[1] : 0;
    const std::int32_t next = numbers.size() == 3 ? numbers[2] : 0;
    story.StartCoroutine(VoiceThenNext(story, numbers[0], mode, next));
    return true;
}

// Runs across several physics steps, so `story` is held by reference and must outlive the routine,
// while the numbers are copied in.
engine::Routine MediaKinds::VoiceThenNext(GamePlay_StorySceneHandler& story, std::int32_t voice,
                                          std::int32_t mode, std::int32_t next) {
    if (StoryHost* host = StoryHost::Get()) host->Play_Vocal(voice);
    // The follow-up waits in the play state while the voice plays: a game stopped meanwhile runs it
    // on restore.
    const std::string kept = mode == 0 && next != 0 ? std::to_string(next) : std::string();
    // The text is filled only when the routine both waits and has a follow-up: mode 0 with next 45
    // keeps "45". With another mode the follow-up fires without waiting, and with next 0 there is
    // none.
    PendingTriggerLists::Add(kept);
    if (mode == 0) {
        // The voice starts after its delay; it is tested from the next physics step on.
        do {
            // The host is looked up again after each wait because it may have gone while the
            // routine was suspended. Without a host the loop ends and the follow-up still gets its
            // turn.
            co_await engine::WaitForFixedUpdate{};
        } while (StoryHost::Get() && StoryHost::Get()->IsVoicePlaying());
    }
    // A kept follow-up fires only if Take succeeds, so one that is no longer pending is not run
    // from here. When nothing was kept there is nothing to take, and it fires directly.
    if (next != 0 && (kept.empty() || PendingTriggerLists::Take(kept))) story.HandleTrigger_ByChat(next);
}

bool MediaKinds::PlayVideo(std::string_view content) {
    const std::vector<std::string_view> fields = textfields::Split(content, '_');
    const auto video = Number(Kind::PlayVideo, fields[0], content);
    if (!video) return false;
    StoryHost* host = Host(Kind::PlayVideo, content);
    if (!host) return true;
    // "5_30" plays video 5 with "30" as its list. The list is passed on as text without a check
    // here, and fields after it are not read.
    host->Play_Video(*video, fields.size() > 1 ? fields[1] : std::string_view());
    return true;
}

// ---- the dialogue's direct entries of the story interpreter

void GamePlay_StorySceneHandler::PlaySoundByDirectID(std::string_view soundString) {
    StoryHost* host = Host(Kind::PlaySound, soundString);
    if (!host) return;
    // Items act in their written order, and a bad one is skipped without ending the rest: "3#x#0"
    // plays 3, logs x, then stops the looping sounds.
    for (std::string_view item : textfields::Split(soundString, '#')) {
        const auto sound = textfields::ReadInt(item);
        if (!sound) {
            engine::Log::warning("line sounds '" + std::string(soundString) + "': '" + std::string(item) +
                                 "' is not a sound number; skipped");
            continue;
        }
        // Here -1 does what empty content does in the trigger kind, while 0 keeps its meaning of
        // looping sounds only.
        if (*sound == -1)
            host->Stop_Sound(false);
        else if (*sound == 0)
            host->Stop_Sound(true);
        else
            host->Play_Sound(*sound, false);
    }
}

void GamePlay_StorySceneHandler::PlayMusicByDirectID(std::int32_t bgmID) {
    AltDebug::Debug::Log("NEW BGM ID IS : " + std::to_string(bgmID));
    StoryHost* host = Host(Kind::PlayMusic, std::to_string(bgmID));
    if (!host) return;
    if (bgmID == -1)
        host->Stop_Music();
    else
        host->Play_Music(bgmID);
    // Done for a stop as well, so the scene's record matches what PlayMusic would have left.
    KeepSceneMusic(*host, bgmID);
    // Read only for the log line below; a host without a music source counts as not playing.
    const engine::AudioSource* music = host->MusicSource();
    const bool playing = music && music->isPlaying();
    AltDebug::Debug::Log(std::string("MUSIC IS PLAY : ") + (playing ? "True" : "False"));
}

// Plays or stops at once, with no wait, no follow-up and nothing kept in the play state.
void GamePlay_StorySceneHandler::PlayVoiceByDirectID(std::int32_t voiceID) {
    StoryHost* host = Host(Kind::PlayVoice, std::to_string(voiceID));
    if (!host) return;
    if (voiceID == -1)
        host->StopVoice();
    else
        host->Play_Vocal(voiceID);
}
