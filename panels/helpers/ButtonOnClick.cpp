/*
 * Forwards a button click to the story interpreter: Start binds TextButton_OnClick, which logs the
 * click and passes the trigger kind and content to HandlerSwitcher, or logs a warning when there
 * is no interpreter to take them.
 */
#include "panels/helpers/ButtonOnClick.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "panels/helpers/OwnButton.h"
#include "story/GamePlay_StorySceneHandler.h"

void ButtonOnClick::reflect(engine::Reflector& r) {
    r("trigger_type", trigger_type);
    r("trigger_content", trigger_content);
}

void ButtonOnClick::Start() { BindOwnButton(*this, &ButtonOnClick::TextButton_OnClick); }

void ButtonOnClick::TextButton_OnClick() {
    engine::Log::info(gameObject()->name + "OnClick");
    if (trigger_type == -1) return;
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->HandlerSwitcher(trigger_type, trigger_content, -1);
    else
        engine::Log::warning("ButtonOnClick: no story interpreter for kind " + std::to_string(trigger_type));
}
