/*
 * Passes sound, music and voice requests on to the chapter's host. Every request looks the host up
 * afresh through Media, which logs a warning and returns null when there is none, and the caller
 * then skips its call.
 */
#include "panels/cutscenes/CutsceneSound.h"

#include <string>

#include "engine/Log.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterMedia.h"

namespace CutsceneSound {

namespace {

// One template serves all three roles; `what` completes the warning, as in "no gameplay host to
// play voice 7; skipped".
template <class Role>
Role* Logged(Role* role, std::string_view what) {
    if (!role) engine::Log::warning("cut-scene: no gameplay host to " + std::string(what) + "; skipped");
    return role;
}

}  // namespace

ChapterMedia* Media(std::string_view what) { return Logged(ChapterHost::Media(), what); }
ChapterCamera* Camera(std::string_view what) { return Logged(ChapterHost::Camera(), what); }
ChapterHud* Hud(std::string_view what) { return Logged(ChapterHost::Hud(), what); }

void PlaySound(int soundid) {
    if (auto* host = Media("play sound " + std::to_string(soundid))) host->Play_Sound(soundid, false);
}

void StopSoundEffects() {
    if (auto* host = Media("stop the sounds")) host->Stop_Sound(false);
}

void StopMusic() {
    if (auto* host = Media("stop the music")) host->Stop_Music();
}

void PlayVoice(int voiceid) {
    if (auto* host = Media("play voice " + std::to_string(voiceid))) host->Play_Vocal(voiceid);
}

}  // namespace CutsceneSound
