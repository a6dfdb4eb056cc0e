// The driver in the dark: sweeps the screen with a held finger until the flashlight finds its target.
#include <algorithm>
#include <optional>
#include <vector>

#include "autoplay/Autoplay.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/terminal/Hands.h"
#include "engine/terminal/ScreenReading.h"
#include "engine/terminal/TouchSource.h"
#include "engine/ui/EventSystem.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/Flashlight.h"
#include "story/scene/GamePlaySceneObjects.h"

namespace {

// Seconds the finger stays on the target beyond the light's own wait, so the hold is surely long enough.
constexpr float kRestBeyondEngage = 0.5f;
constexpr float kMovesPerLeg = engine::terminal::TouchSource::kDragMoves;

// Where the finger goes down in the dark: the light follows a held finger wherever it is, so any
// control the screen offers does, but not one a drag would move (a piece, or the scrolling view a
// scene object lies in); a drag taps nothing.
const engine::GameObject* StartingPlace() {
    for (const engine::terminal::Reachable& r : engine::terminal::ReadScreen().reachable) {
        engine::GameObject* spot = r.spot.get();
        if (spot && !engine::FindHandlerObject<engine::DragHandler>(spot) &&
            !engine::FindHandlerObject<engine::BeginDragHandler>(spot))
            return spot;
    }
    return nullptr;
}

// The points of row `y` from left to right, each two rows' spacing on from the last: the finger's
// frames between them come no farther from any target than the light reaches.
std::vector<engine::Vector2> Row(float y, float width, float step) {
    std::vector<engine::Vector2> row;
    const int legs = std::max(1, static_cast<int>(width / (kMovesPerLeg * 2 * step)));
    for (int leg = 0; leg <= legs; ++leg)
        row.push_back({step / 2 + static_cast<float>(leg) / static_cast<float>(legs) * (width - step), y});
    return row;
}

}  // namespace

bool Autoplay::SweepFlashlight() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    Flashlight* light = chapter ? chapter->flashLight.get() : nullptr;
    if (!light || !light->gameObject()->activeInHierarchy() || light->searchFinished ||
        (light->searchMode != 2 && light->searchMode != 3) || !light->targetSceneObject)
        return false;
    engine::Camera* camera = engine::Camera::main();
    const engine::GameObject* start = StartingPlace();
    if (!camera || !start) return false;
    // The finger's place at a frame where the light lit the target, as a person sees it lit.
    std::optional<engine::Vector2> lit;
    engine::terminal::Hands hands([&] {
        Frame();
        if (!lit && (light->isEngaged || light->searchFinished)) lit = engine::Input::mousePosition().xy();
    });
    const auto width = static_cast<float>(camera->pixelWidth());
    const auto height = static_cast<float>(camera->pixelHeight());
    const float step = light->searchRange / 2 * height / (2 * camera->orthographicSize);
    // Row by row, half the search range apart, each a drag of its own, until the light lit the target.
    for (float y = step / 2; y < height && !lit && !light->searchFinished; y += step)
        if (!hands.DragThrough(*start, Row(y, width, step)) && !hands.refusal().empty()) {
            out_ << "  [flashlight] cannot sweep: " << hands.refusal() << "\n";
            return false;
        }
    // In hold mode, back to where the light lit it, and still there until the light has it.
    if (!light->searchFinished && lit)
        hands.DragThrough(*start, {*lit}, light->engageDuration + kRestBeyondEngage);
    if (!light->searchFinished) {
        out_ << "  [flashlight] swept the screen and found nothing\n";
        return false;
    }
    out_ << "  [flashlight] found " << light->targetSceneObject->gameObject()->name << "\n";
    return true;
}
