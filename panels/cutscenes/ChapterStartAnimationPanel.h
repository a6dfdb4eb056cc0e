#pragma once

#include <string>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class Text;
}

// The card a chapter or side story opens with: a blank pause, its number and title with a sound, a
// hold, a fade, then the card closes itself and fires its start list. One play runs the whole card
// (the play's own trigger fires when the blank pause ends); the counter holds at the fade, so a later
// play only fades, closes and fires again. A resumed game runs the chapter's start list instead.
class ChapterStartAnimationPanel : public AnimationPanel {
public:
    engine::Ref<engine::Text> chapterno_text;
    engine::Ref<engine::Text> chaptername_text;
    // Fired once the card has closed itself.
    std::string startChapterTriggerID;

    engine::Routine PlayFull() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void SetTextColor(engine::Color color);
    void ShowTexts();
};

ENGINE_REGISTER_COMPONENT(ChapterStartAnimationPanel);
