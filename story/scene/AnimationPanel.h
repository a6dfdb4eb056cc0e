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
    // True while a part runs that Play, PlayByLoadGame or the panel itself (PlayNextPart) started.
    bool IsPlaying() const { return playing_ > 0; }
    // The parts started so far (by plays and by the panel itself), in order; how many, and the last.
    const std::vector<int>& StartedParts() const { return started_; }
    int PartsStarted() const { return static_cast<int>(started_.size()); }
    int LastStartedPart() const { return started_.empty() ? 0 : started_.back(); }

    // What in the panel's configured fields would make it fail to play, each naming the field; the
    // chapter template is refused when a panel reports anything.
    virtual std::vector<std::string> AuthoringProblems() const { return {}; }

    void reflect(engine::Reflector& r) override;

    // Runs a trigger list through the story interpreter; nothing when empty.
    static void FireTriggers(const std::string& triggers);

protected:
    // The next part to play, from 1.
    int animationPart = 1;
    // The next part, with nothing fired afterwards (a panel's tap button).
    void TestAnimation();
    // Starts the current part on this panel beside whatever play is waiting (a part chaining the
    // next, an activation); counted like a play's part.
    void PlayNextPart();

private:
    // Runs PlayFull on this object; `finished` (when given) says whether it ran to its end.
    engine::Routine RunPart(bool* finished);
    int playing_ = 0;
    std::vector<int> started_;
};

ENGINE_REGISTER_COMPONENT(AnimationPanel);
