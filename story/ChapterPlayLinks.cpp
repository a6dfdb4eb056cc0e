/*
 * Forwards calls from the story code to whatever functions the host has assigned, testing each
 * link first because calling an empty std::function throws. Unwired queries quietly answer false
 * or null, so callers must handle a null canvas or overlay. Unwired actions do nothing except log
 * a warning that names the link and what was left undone.
 */
#include "story/ChapterPlayLinks.h"

#include <string>

#include "engine/Log.h"

namespace {

void NotWired(std::string_view link, std::string_view what) {
    engine::Log::warning("chapter play link '" + std::string(link) + "' is not wired; " + std::string(what));
}

}  // namespace

bool ChapterPlayLinks::ChatRunning() { return isChatRunning ? isChatRunning() : false; }

void ChapterPlayLinks::OpenChatPart(int chapter, int part) {
    if (openChatPart) {
        openChatPart(chapter, part);
        return;
    }
    NotWired("openChatPart",
             "chat part " + std::to_string(part) + " of chapter " + std::to_string(chapter) + " not opened");
}

bool ChapterPlayLinks::SceneChanging() { return isSceneChanging ? isSceneChanging() : false; }

engine::RectTransform* ChapterPlayLinks::Canvas() { return canvas ? canvas() : nullptr; }

engine::Image* ChapterPlayLinks::PanOverlay() { return panOverlay ? panOverlay() : nullptr; }

void ChapterPlayLinks::SaveGameState() {
    if (saveGameState) {
        saveGameState();
        return;
    }
    NotWired("saveGameState", "the play state was not rewritten");
}

// Assigning nullptr also destroys what each function captured, so no link can reach into a host
// that has gone. Add any new link here too.
void ChapterPlayLinks::Reset() {
    isChatRunning = nullptr;
    openChatPart = nullptr;
    isSceneChanging = nullptr;
    canvas = nullptr;
    panOverlay = nullptr;
    saveGameState = nullptr;
}
