// What the dialogue and the scene switcher ask of the host beyond the HUD and the media: camera
// effects and the switch state.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/GamePlaySeams.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterPlayLinks.h"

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
