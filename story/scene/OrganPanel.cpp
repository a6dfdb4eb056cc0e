/*
 * Links a puzzle panel to the hotspot that opened it: CurrentOrgan stores the hotspot, and
 * OpenOrgan later passes the puzzle's trigger and result to it. CurrentOrgan must therefore run
 * before the puzzle can end.
 */
#include "story/scene/OrganPanel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/PlayEvents.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"

void OrganPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("theorgan_key", theorgan_key);
    r("currentSceneObjectSet", currentSceneObjectSet);
}

void OrganPanel::CurrentOrgan(GamePlaySceneOrgan* organ) { currentSceneOrgan = organ; }

void OrganPanel::OpenOrgan(std::string_view trigger_id, bool pass) {
    GamePlaySceneOrgan* organ = currentSceneOrgan.get();
    if (!organ) {
        // Only hotspot-opened puzzles report this way; one reached by the story alone is set up wrong.
        engine::Log::error("puzzle panel '" + gameObject()->path() +
                           "' has no hotspot to report to (trigger '" + std::string(trigger_id) + "', pass " +
                           (pass ? "true" : "false") + ")");
        return;
    }
    const std::string report = "puzzle panel '" + gameObject()->name + "' reports to hotspot '" +
                               organ->gameObject()->name + "' (" + organ->sceneItemID + ")";
    engine::Log::info(report);
    // Raised before the hotspot acts, ahead of the trigger and chat the report sets off.
    PlayEvents::Raise(PlayEventKind::PuzzleReported, report);
    organ->Open_TheOrgan(std::string(trigger_id), pass);
}

// The base panel gives the key no format, so it finds nothing to report; derived puzzles can
// override this.
std::vector<std::string> OrganPanel::AuthoringProblems(std::span<const std::string>) const { return {}; }
