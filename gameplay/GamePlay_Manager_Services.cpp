// What the dialogue and the scene switcher ask of the host beyond the HUD: music and sound by
// number, camera effects, the switch state and the player-information request.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "foundation/Common_Resources.h"
#include "gameplay/GamePlaySeams.h"
#include "gameplay/GamePlay_Manager.h"
#include "net/runner/ConnectionManager.h"
#include "story/ChapterPlayLinks.h"

void GamePlay_Manager::Play_Music(int music) {
    engine::AudioSource* source = Music_Source.get();
    if (!source) {
        engine::Log::warning("gameplay: no music source; music " + std::to_string(music) + " not played");
        return;
    }
    source->clip = Common_Resources::Get_Music(static_cast<Music_Name>(music));
    source->loop = true;
    source->Play();
}

void GamePlay_Manager::Stop_Music() {
    if (Music_Source) Music_Source->Stop();
}

void GamePlay_Manager::Play_Sound(int sound, bool looping) {
    engine::AudioSource* source = Sound_Source.get();
    auto clip = Common_Resources::Get_Sound(static_cast<Sound_Type>(sound));
    if (!source || !clip) {
        engine::Log::warning("gameplay: sound " + std::to_string(sound) + " not played (no source or clip)");
        return;
    }
    if (looping)
        engine::Log::warning("gameplay: looping sound " + std::to_string(sound) +
                             " plays once; loops are not part of the game yet");
    source->PlayOneShot(std::move(clip));
}

bool GamePlay_Manager::IsVoicePlaying() const {
    return Voice_Source && Voice_Source->isPlaying();
}

void GamePlay_Manager::StopVoice() {
    if (Voice_Source) Voice_Source->Stop();
}

bool GamePlay_Manager::SceneChangeRunning() const {
    return ChapterPlayLinks::SceneChanging();
}

void GamePlay_Manager::Camera_ImageEffect_Effect(std::int32_t effect_no, std::string triggerIDString,
                                                 engine::Routine followUp) {
    engine::Ref<GamePlay_Manager> self(this);
    GamePlaySeams::CameraImageEffect(effect_no, std::move(triggerIDString), std::move(followUp),
                                     [self](engine::Routine routine) {
                                         if (self) self->StartCoroutine(std::move(routine));
                                     });
}

void GamePlay_Manager::Connection_GetPlayerInformationWithAction(std::function<void(bool success)> done) {
    ConnectionManager* runner = ConnectionManager::Share();
    if (!runner) {
        engine::Log::warning("gameplay: no request runner; the player information was not refreshed");
        if (done) done(false);
        return;
    }
    engine::Ref<GamePlay_Manager> self(this);
    runner->SetRetryAction([self, done] {
        if (self) self->Connection_GetPlayerInformationWithAction(done);
    });
    runner->SetConnectionMethod(
        ConnectionBatch::Of([runner] { return StepList{runner->_ConnectServer_Get_PlayerInformation(-1)}; }),
        [self, done](bool success) {
            if (success && self) self->UpdateAssetUI();
            if (done) done(success);
        },
        0, true);
}

void GamePlay_Manager::Connection_EnableVoiceModeInGame() {
    engine::Log::warning("gameplay: the voice-mode request is not part of the game yet; skipped");
}
