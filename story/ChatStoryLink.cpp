/*
 * Passes the dialogue's story actions on to the scene's story trigger engine. SceneHandler hands
 * out one shared forwarder, and each of its calls looks the engine up again, so no engine pointer
 * is kept from one call to the next.
 */
#include "story/ChatStoryLink.h"

#include <string>

#include "engine/Log.h"
#include "story/GamePlay_StorySceneHandler.h"

namespace {

class SceneHandlerActions final : public ChatStoryActions {
public:
    void DirectTriggerByID(std::string_view triggerList) override {
        if (auto* handler = Handler("trigger list '" + std::string(triggerList) + "'"))
            handler->DirectTriggerByID(triggerList);
    }
    void PlaySoundByDirectID(std::string_view soundList) override {
        if (auto* handler = Handler("sound list '" + std::string(soundList) + "'"))
            handler->PlaySoundByDirectID(soundList);
    }
    void PlayMusicByDirectID(std::int32_t bgmID) override {
        if (auto* handler = Handler("music " + std::to_string(bgmID))) handler->PlayMusicByDirectID(bgmID);
    }
    void PlayVoiceByDirectID(std::int32_t voiceID) override {
        if (auto* handler = Handler("voice " + std::to_string(voiceID)))
            handler->PlayVoiceByDirectID(voiceID);
    }
    void HandlerSwitcher(std::int32_t type, std::string_view content, std::int32_t id) override {
        if (auto* handler =
                Handler("trigger kind " + std::to_string(type) + " '" + std::string(content) + "'"))
            handler->HandlerSwitcher(type, content, id);
    }

private:
    // Returns null after logging, and the caller then does nothing. The text in what is built on
    // each call, even when no warning follows.
    static GamePlay_StorySceneHandler* Handler(const std::string& what) {
        auto* handler = GamePlay_StorySceneHandler::Share();
        if (!handler)
            engine::Log::warning("Chat: no story trigger engine in the scene; " + what + " dropped");
        return handler;
    }
};

}  // namespace

ChatStoryActions& ChatStoryLink::SceneHandler() {
    // Built on the first call and shared by later callers; it has no fields, so sharing it mixes
    // nothing up.
    static SceneHandlerActions actions;
    return actions;
}
