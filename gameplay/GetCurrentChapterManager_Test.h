#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "foundation/Game.h"

// A stored chapter state for developers: a saved game to start the gameplay host from.
struct CustomCurrentChapterState {
    Game currentgame;
};

// A developer hook beside the gameplay host: makes the stored state's game the running one and
// starts the chapter again from it. Nothing in the game calls it.
class GetCurrentChapterManager_Test : public engine::Behaviour {
public:
    std::shared_ptr<const CustomCurrentChapterState> currentCS;

    void StartcurrentCS();
};

ENGINE_REGISTER_COMPONENT(GetCurrentChapterManager_Test);
