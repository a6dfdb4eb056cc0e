#pragma once

#include <string>
#include <vector>

#include "foundation/ChatData.h"
#include "foundation/SceneHandlerData.h"

namespace engine {
class GameObject;
class Template;
}  // namespace engine
class ChapterSceneGroup;

// Builds a chapter's or side story's object template and checks it against its trigger table before
// anything in it wakes up: unique object ids per view, each id's view field naming its view, every
// reference resolved, the views and panels that triggers name present, and the bag items that object
// sets and the bag triggers name in the item table (left unchecked, with a warning, when the current
// language has no item table at all), and each puzzle panel's own authoring faults for the keys it may
// be handed (its own, its hotspots', the story's). A template that fails is refused as a whole, with a
// message naming the object.
//
// Layout the checks expect: the root carries the ChapterSceneGroup; view i of Scenes is the root's child
// "Scene<i+1>"; a scene object's id ("1_2_03") has the view number as its second "_" field and lies
// below its view; panels may sit anywhere in the tree.
struct ChapterTemplate {
    struct Built {
        ChapterSceneGroup* group = nullptr;
        // Why the template was refused; empty when it was built.
        std::string error;
        explicit operator bool() const { return group != nullptr; }
    };

    // Builds under `parent` (null: a root of the running scene).
    static Built Build(const engine::Template& source, const SceneHandlerTable& triggers,
                       engine::GameObject* parent);
    // The template and trigger table of a chapter, or of a side story, of the current story.
    static Built BuildChapter(int chapter_id, engine::GameObject* parent);
    static Built BuildSideStory(int sidestoryid, engine::GameObject* parent);

    // Lines of a chat table whose text nobody would see (a text-hiding effect before it), each
    // named; the build of a chapter or side story logs them as warnings.
    static std::vector<std::string> ChatWarnings(const ChatChapterTable& chat);

    // Everything wrong with `root`, a tree just built from `source`.
    static std::vector<std::string> Problems(const engine::Template& source, const engine::GameObject& root,
                                             const SceneHandlerTable& triggers);
};
