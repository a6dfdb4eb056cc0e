#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/ui/EventHandlers.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class ClipOrganPanel;

// The combination dial: turned by a circular drag while the pointer is down on it. The turn per frame
// is the pointer's distance from the world origin (1 to 9 degrees), its sense follows where the pointer
// lies about the dial's centre and which way it moves.
class ClipOrgan_RotateObject : public engine::Behaviour,
                               public engine::PointerDownHandler,
                               public engine::PointerUpHandler {
public:
    static constexpr int kNoReading = -361;

    engine::Ref<ClipOrganPanel> main;
    bool puzzle_lock = false;
    bool click = false;
    engine::Vector3 V3_targetPos, V3_MousePos, V3_NewPos, V3_DetlaPos, V3_WorldToScreenPointTagPos;
    int value = kNoReading;
    float magnitude = 0;

    // Back to no reading and no turn.
    void Init();
    int Get_RotateValue() const { return value; }
    // The dial's angle as it reads: whole degrees, 0 to 360.
    int Reading() const;
    // The turn for a pointer at `pointer` that was at `previous`, about the centre `centre` (world
    // points): +step counter-clockwise, -step clockwise, 0 for any other motion.
    static float TurnFor(engine::Vector3 centre, engine::Vector3 pointer, engine::Vector3 previous,
                         float step);
    // The step for a pointer at `pointer`: its distance from the world origin, 1 to 9.
    static float StepFor(engine::Vector3 pointer);

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

// A combination lock: the numbers of its key (";"-separated whole degrees) must be read off the dial,
// in order, each on a release. After the last one a text box shows for its three seconds, then the
// hotspot that opened the lock is told it is solved and the lock closes.
class ClipOrganPanel : public OrganPanel {
public:
    engine::Ref<ClipOrgan_RotateObject> CORO;
    int whichkeycheck = -1;
    std::vector<std::string> keypair;
    engine::Ref<engine::Text> Clip_Value, State_Text;
    engine::Ref<engine::Button> Exit_Button;

    void Show() override;
    void showTest();
    void pair_key();
    void ExitButton_OnClick() { Close(); }
    // Back to the combination's first number; no control invokes it.
    void Init_Organ() { whichkeycheck = 0; }
    // The whole numbers of the combination in order; -1 stands for an entry that is not one.
    std::vector<int> Combination() const;
    void OnApplicationFocus(bool hasFocus) override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void setClipOrgan_Key();
    // The report of a solved lock, once: after its box, or at once when the game is put away.
    void Pass();
    bool passPending_ = false;
};

ENGINE_REGISTER_COMPONENT(ClipOrgan_RotateObject);
ENGINE_REGISTER_COMPONENT(ClipOrganPanel);
