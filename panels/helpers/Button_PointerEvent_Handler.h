#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/ui/EventHandlers.h"
#include "story/ChatInterfaces.h"

// Whether its button is held: down on a press, up on the release or when the pointer slides off.
// The dialogue's Skip button carries one, so holding Skip advances the lines.
class Button_PointerEvent_Handler : public engine::Behaviour,
                                    public ChatSkipPress,
                                    public engine::PointerDownHandler,
                                    public engine::PointerUpHandler,
                                    public engine::PointerExitHandler {
public:
    bool DownState = false;

    bool Get_DownState() const override { return DownState; }
    void Set_DownState(bool state) override { DownState = state; }

    void OnPointerDown(engine::PointerEventData&) override { DownState = true; }
    void OnPointerUp(engine::PointerEventData&) override { DownState = false; }
    void OnPointerExit(engine::PointerEventData&) override { DownState = false; }

    void reflect(engine::Reflector& r) override { r("DownState", DownState); }
};

ENGINE_REGISTER_COMPONENT(Button_PointerEvent_Handler);
