#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Button;
class Image;
}  // namespace engine

// Base of every panel. A panel is a component on an object that holds its pictures, raw pictures,
// texts and buttons as descendants; opening and closing switch those parts on and off while the
// panel's own object stays active, so its routines and timers keep running while it is closed.
class UGUI_Panel_UI_Control : public engine::Behaviour {
public:
    // This panel while it is open; none when closed.
    engine::Ref<UGUI_Panel_UI_Control> current_UI;

    // Activates the object when needed, switches on the parts of its active objects, then Show().
    void Open();
    // Switches the parts of its active objects off; the object stays active, no hook is called.
    void Close();
    // Like Close, but the pictures stay on (the bag panel's exit).
    void invenClose();
    // Closes this panel unless `Next_UI` is its own current_UI, then opens `Next_UI` when given.
    void SwitchUI(UGUI_Panel_UI_Control* Next_UI);
    bool IsOpen() const { return current_UI.get() == this; }
    // Scales `background` so that it spans the width of the canvas it sits in.
    void ResizePanelBackground(engine::Image* background);

    // Fills the panel; called at the end of every Open.
    virtual void Show() {}
    // The panel's back action (the back key, finish buttons); closes by default.
    virtual void FinishButton_OnClick() { Close(); }

    // Panels that override Awake call this base first, so Init still runs.
    void Awake() override { Init(); }

protected:
    // Once, when the panel's object first becomes active.
    virtual void Init() {}
    void bindMethods(engine::MethodBinder& m) override;

private:
    void switchParts(bool on, bool keepPictures);
};

// The drawer menu: its animator's flag "open" slides it.
class Menu_UI : public UGUI_Panel_UI_Control {
public:
    engine::Ref<engine::Button> Panel_Button;  // the menu button
    engine::Ref<engine::Animator> anim;
    bool opened = false;
    bool isClosing = false;

    // false slides the drawer open, true closes it.
    void PanelButton_OnClick(bool isOpened);

    void reflect(engine::Reflector& r) override;
};

ENGINE_REGISTER_COMPONENT(UGUI_Panel_UI_Control);
ENGINE_REGISTER_COMPONENT(Menu_UI);
