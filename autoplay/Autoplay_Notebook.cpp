// The driver's way through the notebook: the HUD button, the map tab, a place.
#include "autoplay/Autoplay.h"
#include "autoplay/SolverTaps.h"
#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterPlayLinks.h"
#include "story/notebook/NewMap_Location.h"
#include "story/notebook/NewMap_Panel.h"
#include "story/notebook/NoteBookPanel.h"

bool Autoplay::ChooseMapPlace(int index) try {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    NoteBookPanel* notebook = host ? host->Notebook() : nullptr;
    if (!notebook || !host->Notebook_DirectButton) return false;
    WaitUntil([] { return !ChapterPlayLinks::SceneChanging(); }, patienceFrames);
    if (!notebook->IsOpen()) SolverTaps::Tap(host->Notebook_DirectButton, finger_);
    if (!notebook->IsOpen()) return false;
    SolverTaps::Tap(notebook->mapButton, finger_);
    stepFrame_();  // the tab's labels take their texts as they wake
    NewMap_Location* place = notebook->map ? notebook->map->Location(index) : nullptr;
    if (!place || !place->mapButton || !place->gameObject()->activeInHierarchy()) {
        SolverTaps::Tap(notebook->exitButton, finger_);
        return false;
    }
    const auto* label = place->gameObject()->GetComponentInChildren<engine::Text>(true);
    out_ << "  [map] " << (label ? label->text : "place " + std::to_string(index)) << "\n";
    ++steps_;
    SolverTaps::Tap(place->mapButton, finger_);
    if (notebook->IsOpen()) {
        out_ << "  [notice] " << (notebook->blockText ? notebook->blockText->text : std::string()) << "\n";
        // The notice covers the notebook until it is tapped away; then its exit closes it.
        if (notebook->messageBlocker && notebook->messageBlocker->gameObject()->activeInHierarchy())
            SolverTaps::Tap(notebook->messageBlocker, finger_);
        SolverTaps::Tap(notebook->exitButton, finger_);
        return false;
    }
    stepFrame_();
    WaitUntil([] { return !ChapterPlayLinks::SceneChanging(); }, patienceFrames);
    Observe();
    return true;
} catch (const StopNow&) {
    return false;  // told to stop on the way
}
