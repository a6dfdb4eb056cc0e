#include "panels/cutscenes/CutsceneSound.h"

#include <string>

#include "engine/Log.h"
#include "gameplay/GamePlay_Manager.h"

namespace CutsceneSound {

GamePlay_Manager* Host(std::string_view what) {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    if (!host) engine::Log::warning("cut-scene: no gameplay host to " + std::string(what) + "; skipped");
    return host;
}

void PlaySound(int soundid) {
    if (auto* host = Host("play sound " + std::to_string(soundid))) host->Play_Sound(soundid, false);
}

void StopSoundEffects() {
    if (auto* host = Host("stop the sounds")) host->Stop_Sound(false);
}

void StopMusic() {
    if (auto* host = Host("stop the music")) host->Stop_Music();
}

void PlayVoice(int voiceid) {
    if (auto* host = Host("play voice " + std::to_string(voiceid))) host->Play_Vocal(voiceid);
}

}  // namespace CutsceneSound
