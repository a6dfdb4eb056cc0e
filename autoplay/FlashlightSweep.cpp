// The driver in the dark: sweeps the screen with a held finger until the flashlight finds its target.
#include "autoplay/Autoplay.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/Flashlight.h"
#include "story/scene/GamePlaySceneObjects.h"

bool Autoplay::SweepFlashlight() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    Flashlight* light = chapter ? chapter->flashLight.get() : nullptr;
    if (!light || !light->gameObject()->activeInHierarchy() || light->searchFinished ||
        (light->searchMode != 2 && light->searchMode != 3) || !light->targetSceneObject)
        return false;
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return false;
    // Rows and columns half the search range apart, so no target is stepped over.
    const float world = 2 * camera->orthographicSize;
    const float step = light->searchRange / 2 * camera->pixelHeight() / world;
    for (float y = step / 2; y < camera->pixelHeight() && !light->searchFinished; y += step) {
        for (float x = step / 2; x < camera->pixelWidth() && !light->searchFinished; x += step) {
            if (!finger_.down())
                finger_.Press({x, y});
            else
                finger_.Move({x, y});
            // On the target in hold mode: keep the finger still until the light has it.
            if (light->isEngaged)
                WaitUntil([light] { return light->searchFinished || !light->isEngaged; }, patienceFrames);
            if (light->searchFinished)
                out_ << "  [flashlight] found " << light->targetSceneObject->gameObject()->name << "\n";
        }
    }
    if (finger_.down()) finger_.Release();
    if (!light->searchFinished) {
        out_ << "  [flashlight] swept the screen and found nothing\n";
        return false;
    }
    return true;
}
