// What the dialogue and the scene switcher ask of the host beyond the HUD, the media and the camera
// effects: the switch state.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterPlayLinks.h"

bool GamePlay_Manager::SceneChangeRunning() const { return ChapterPlayLinks::SceneChanging(); }
