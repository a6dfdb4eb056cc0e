#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class RectTransform;
}

// Base of the cut-scene panels. The story opens one by its index in the chapter's list and plays
// it part by part; each panel decides in PlayFull what its current part shows and how the counter
// moves on. Only the play-state record of the open panel is saved, never the counter.
class AnimationPanel : public UGUI_Panel_UI_Control {
public:
    // The full-screen picture that Scale_Content fits to the gameplay canvas; may be absent.
    engine::Ref<engine::RectTransform> Background;
    // The last factor Scale_Content applied.
    float scale_rate = 0;

    // Plays the current part on this panel's object, then fires `trigger_id` unless it is empty.
    // A part ended by the panel's deactivation fires nothing.
    engine::Routine Play(std::string trigger_id);
    // The resume of a saved game: replays part `savep` (0: reopened only, the counter back to 1),
    // then fires `savet` unless it is empty.
    engine::Routine PlayByLoadGame(int savep, std::string savet);
    // Plays part `animationPart` and moves the counter on; the base waits one frame.
    virtual engine::Routine PlayFull();

    int GetAnimationPart() const { return animationPart; }
    // Records the counter as the open panel's part and saves at once.
    void AnimationPartSave();
    // Fits Background to the gameplay canvas's width (at least 1920).
    void Scale_Content();
    // True while a Play or PlayByLoadGame of this panel waits for its part.
    bool IsPlaying() const { return playing_ > 0; }
    // How many parts Play and PlayByLoadGame have started, and the part the last one started with.
    int PartsStarted() const { return started_; }
    int LastStartedPart() const { return lastStarted_; }

    // What in the panel's configured values would keep a play from ever ending; the chapter template
    // refuses a panel with any. Each names the field.
    virtual std::vector<std::string> AuthoringProblems() const { return {}; }

    void reflect(engine::Reflector& r) override;

    // Runs a trigger list through the story interpreter; nothing when empty.
    static void FireTriggers(const std::string& triggers);

protected:
    // The next part to play, from 1.
    int animationPart = 1;
    // The next part, with nothing fired afterwards (a panel's tap button).
    void TestAnimation();

private:
    // Runs PlayFull on this object; true when it ran to its end.
    engine::Routine RunPart(bool& finished);
    int playing_ = 0;
    int started_ = 0;
    int lastStarted_ = 0;
};

// The cut-scene that shows a chapter's number and name at its start; a resumed game runs the
// chapter's start trigger again instead of replaying it.
class ChapterStartAnimationPanel : public AnimationPanel {};

ENGINE_REGISTER_COMPONENT(AnimationPanel);
ENGINE_REGISTER_COMPONENT(ChapterStartAnimationPanel);
