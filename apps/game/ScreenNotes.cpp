/*
 * Collects what the terminal tells of the current chapter beyond its controls. Without a host or a
 * chapter the notes stay empty. The flashlight's lines come first, then those of chases in the
 * order of the animation panels, and both are skipped while their object is inactive in the
 * hierarchy.
 */
#include "apps/game/ScreenNotes.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/FlashlightWords.h"
#include "gameplay/GamePlay_Manager.h"
#include "panels/puzzles/ChaseWords.h"
#include "panels/puzzles/HorizontalRunGame.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/Flashlight.h"

namespace {

// Looks the heading up once and repeats it on each line; an empty list adds nothing.
void Say(engine::terminal::ScreenNotes& notes, std::string_view panelKey,
         const std::vector<std::string>& words) {
    const std::string panel = Common_Valuable::GetTextByKey(panelKey);
    for (const std::string& text : words) notes.lines.push_back({panel, text});
}

}  // namespace

engine::terminal::ScreenNotes GameScreenNotes() {
    engine::terminal::ScreenNotes notes;
    GamePlay_Manager* host = GamePlay_Manager::Share();
    ChapterSceneGroup* chapter = host ? host->current_chapter() : nullptr;
    if (!chapter) return notes;
    if (Flashlight* light = chapter->flashLight.get(); light && light->gameObject()->activeInHierarchy()) {
        // The words are added in every search mode; mode 4 only keeps the light out of the
        // reachable objects.
        Say(notes, "ScreenPanel_Flashlight", FlashlightWords(*light));
        // Any held finger moves the light: it is pressed where it stands on the chapter's canvas.
        if (light->searchMode != 4)
            notes.reachable.push_back({light->gameObject(), light->gameObject(), {}, true});
    }
    for (const auto& panel : chapter->animationPanels) {
        if (!panel || !panel->gameObject()->activeInHierarchy()) continue;
        if (const auto* chase = panel->gameObject()->GetComponentInChildren<HorizontalRunGame>())
            Say(notes, "ScreenPanel_Chase", ChaseWords(*chase));
    }
    return notes;
}
