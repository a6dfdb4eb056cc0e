/*
 * Carries what the puzzle panels have to say to the story interpreter or the chat, along with
 * small helpers that they share. The interpreter is looked up on each call; when there is none,
 * the request is logged and dropped, not kept for later.
 */
#include "panels/puzzles/PuzzleReports.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "story/ChapterPlayLinks.h"
#include "story/GamePlay_StorySceneHandler.h"

namespace PuzzleReports {

void Fire(std::string_view triggers) {
    // Only the whole text "-1" is stopped here; a list such as "-1;45" is passed on as it stands.
    if (triggers.empty() || triggers == "-1") return;
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->DirectTriggerByID(triggers);
    else
        engine::Log::warning("puzzle: no story interpreter to fire '" + std::string(triggers) + "'");
}

void StartChatPart(int part) {
    if (part == -1 || ChapterPlayLinks::ChatRunning()) return;
    ChapterPlayLinks::OpenChatPart(Common_Valuable::ply_cur_GPState().current_chapter_no, part);
}

void RunKind(int kind, std::string_view content) {
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->HandlerSwitcher(kind, content, -1);
    else
        engine::Log::warning("puzzle: no story interpreter to run kind " + std::to_string(kind));
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void LogAuthoringProblems(const engine::GameObject& panel, const std::vector<std::string>& problems) {
    // Logs one error per problem, so an empty list leaves no trace.
    for (const std::string& problem : problems)
        engine::Log::error("puzzle panel '" + panel.path() + "': " + problem);
}

}  // namespace PuzzleReports
