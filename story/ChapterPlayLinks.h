#pragma once

#include <functional>

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

// What the story engine and the chapter's views need from the rest of chapter play: the dialogue,
// the view switcher, the host's rewrite of the play state. The gameplay host wires these
// when the gameplay scene starts and calls Reset when it goes. A link that is not wired does nothing
// and says so in the log, so a missing wire shows instead of passing for play.
struct ChapterPlayLinks {
    // Chat.Click_Chat: a dialogue is running.
    static inline std::function<bool()> isChatRunning;
    // Chat.set_chat_part(chapter, part) followed by Chat.Chat_Message_onClick().
    static inline std::function<void(int chapter, int part)> openChatPart;
    // GamePlay_SceneChange_Manager.sceneChange: a faded view switch or a map travel runs.
    static inline std::function<bool()> isSceneChanging;
    // GamePlay_SceneChange_Manager.CanvasRectTransform: the gameplay canvas the views fit to.
    static inline std::function<engine::RectTransform*()> canvas;
    // The switcher's overlay picture (Load_GamePlayScene), shown while a view pans.
    static inline std::function<engine::Image*()> panOverlay;
    // GamePlay_Manager.SaveGameState: rewrites the play state's texts (the host skips side stories).
    static inline std::function<void()> saveGameState;

    static bool ChatRunning();
    static void OpenChatPart(int chapter, int part);
    static bool SceneChanging();
    static engine::RectTransform* Canvas();
    static engine::Image* PanOverlay();
    static void SaveGameState();

    // Unwires every link.
    static void Reset();
};
