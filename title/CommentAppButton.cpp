/*
 * Wires the button on its own object so that a click opens the store page for the current
 * application id; on an object without a button it adds no listener.
 */
#include "title/CommentAppButton.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "net/catalogue/ServerLinkSettings.h"

void CommentAppButton::Awake() {
    auto* button = gameObject()->GetComponent<engine::Button>();
    if (!button) return;
    engine::Ref<CommentAppButton> self(this);
    button->onClick.AddListener([self] {
        if (self) self->Button_OnClick();
    });
}

void CommentAppButton::Button_OnClick() {
    engine::Log::info("OnClick");
    engine::Application::OpenURL("market://details?id=" + ServerLinkSettings::Current().applicationId);
}
