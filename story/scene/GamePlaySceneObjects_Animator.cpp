/*
 * Starts a group of animators together and restores the holder's shown flag; empty animator slots
 * are skipped.
 */
#include "story/scene/GamePlaySceneObjects_Animator.h"

#include "engine/GameObject.h"
#include "engine/media/Animator.h"
#include "story/scene/ChapterSceneState.h"

// The code is shared with object sets, whose records also carry a state index and two more flags.
void GamePlayScene_Animator::Init() { itemType = std::string(ChapterSceneState::kObjectSetCode); }

void GamePlayScene_Animator::SetCurrentState(bool isActive) { gameObject()->SetActive(isActive); }

void GamePlayScene_Animator::PlayAllAnimation() {
    for (const auto& animator : animatedObjects)
        if (animator) animator->Play("1");
}

void GamePlayScene_Animator::reflect(engine::Reflector& r) {
    GamePlaySceneObjects::reflect(r);
    r("animatedObjects", animatedObjects);
}
