#pragma once

#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

// A television news report: one subtitle per part while the reporter's mouth flaps, the name caption
// and the news picture, a ticker of headlines the whole time the object is active, a continue button
// for the next subtitle, and a station logo opening out at the end before the panel hides itself and
// fires `next_trigger_id`.
class NewsAnimation : public AnimationPanel {
public:
    engine::Ref<engine::Image> newsreporter_mouth;
    engine::Ref<engine::Image> newsreporter_namepicture;
    engine::Ref<engine::Image> newspictune;
    engine::Ref<engine::Text> Newssubtitle;
    std::vector<std::string> news_content;             // subtitle keys, one per part
    std::vector<engine::Ref<engine::Text>> Othernews;  // the ticker, left to right
    std::vector<std::string> othernews_content;        // headline keys, shown in turn
    engine::Ref<engine::RectTransform> startpoint, endpoint;
    engine::Ref<engine::Button> continueclick_button;
    engine::Ref<engine::Image> LogoBackGround;  // optional
    engine::Ref<engine::RectTransform> Logomask;
    engine::Ref<engine::Transform> LogoImage;
    std::string next_trigger_id;

    float roundtext_speed = 0.06f;
    float waittime = 0.1f;

    engine::Routine PlayFull() override;
    void continueclick_button_onclick();
    // The logo screen opening by its growing mask, then the hide and `next_trigger_id`.
    engine::Routine NewsFinish2();
    // The alternative ending by the logo's own scale; nothing starts it.
    engine::Routine NewsFinish();
    // True while an ending runs.
    bool IsEnding() const { return ending_ > 0; }
    int WhichNews() const { return whichnews_content; }
    bool Talking() const { return newsreporter_talking; }

    std::vector<std::string> AuthoringProblems() const override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void showtext(const std::string& key);
    void MoveTicker();
    // Hides the panel and fires its next list; the routine that calls it ends at its next wait.
    void EndBroadcast();

    int whichnews_content = 0;
    int whichothernews_content = 1;
    bool newsreporter_talking = false;
    float timer = 0;
    bool mouth_check = false;
    engine::Vector3 t;
    int ending_ = 0;
};

// A text typed out character by character after the broadcast, then `postTriggerID` 2 s later.
class PostNewsAnimation : public AnimationPanel {
public:
    engine::Ref<engine::Text> displayTextField;
    std::string textKey;
    std::string postTriggerID;
    float typingInterval = 0.2f;

    engine::Routine PlayFull() override;
    // True while a writer types or waits to fire.
    bool IsWriting() const { return writers_ > 0; }

    void reflect(engine::Reflector& r) override;

private:
    engine::Routine TypeText(std::string text);
    int writers_ = 0;
};

ENGINE_REGISTER_COMPONENT(NewsAnimation);
ENGINE_REGISTER_COMPONENT(PostNewsAnimation);
