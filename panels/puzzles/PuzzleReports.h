#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {
class GameObject;
}

// How the puzzle panels answer the story, and the small chores they share.
namespace PuzzleReports {

// Fires a trigger list through the story interpreter; "" and "-1" fire nothing.
void Fire(std::string_view triggers);
// Starts chat part `part` of the play state's chapter; nothing for -1 or while a chat runs.
void StartChatPart(int part);
// Runs one story trigger kind directly, as a trigger record of that kind would.
void RunKind(int kind, std::string_view content);

// Shows or hides an object that may be missing.
void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);

// A panel's authoring faults are logged once, when it first runs: the problems the chapter check
// refuses a template on, for a panel built outside such a check.
void LogAuthoringProblems(const engine::GameObject& panel, const std::vector<std::string>& problems);

// Adds "<name>[i] is empty" to `problems` for each unset entry of a list set on a panel.
template <class T>
void NoteEmptyEntries(const std::vector<engine::Ref<T>>& list, std::string_view name,
                      std::vector<std::string>& problems) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i]) problems.push_back(std::string(name) + "[" + std::to_string(i) + "] is empty");
}

}  // namespace PuzzleReports
