/*
 * Shows and hides a panel by switching its pictures, texts and buttons, while closing leaves the
 * object itself active. Open and the closing methods keep current_UI in step, and SwitchUI relies
 * on it to decide whether this panel must close first.
 */
#include "foundation/UGUI_Panel_UI_Control.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/media/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace {

template <class Part>
void switchAll(const engine::GameObject& root, bool on) {
    for (Part* part : root.GetComponentsInChildren<Part>())
        if (part->enabled() != on) part->setEnabled(on);
}

}  // namespace

void UGUI_Panel_UI_Control::bindMethods(engine::MethodBinder& m) {
    engine::Behaviour::bindMethods(m);
    m("FinishButton_OnClick", &UGUI_Panel_UI_Control::FinishButton_OnClick);
}

void UGUI_Panel_UI_Control::switchParts(bool on, bool keepPictures) {
    // Inactive descendants are skipped, so a hidden child keeps its parts as they were.
    const engine::GameObject& root = *gameObject();
    // Only Image parts can be spared; raw images, texts and buttons are switched either way, which
    // is how invenClose leaves its pictures visible.
    if (!keepPictures) switchAll<engine::Image>(root, on);
    switchAll<engine::RawImage>(root, on);
    switchAll<engine::Text>(root, on);
    switchAll<engine::Button>(root, on);
}

void UGUI_Panel_UI_Control::Open() {
    current_UI = this;
    // Activation comes before the parts are switched, because the search passes over inactive
    // objects.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    switchParts(true, false);
    Show();
}

void UGUI_Panel_UI_Control::Close() {
    current_UI = nullptr;
    switchParts(false, false);
}

void UGUI_Panel_UI_Control::invenClose() {
    current_UI = nullptr;
    switchParts(false, true);
}

void UGUI_Panel_UI_Control::SwitchUI(UGUI_Panel_UI_Control* Next_UI) {
    // Close clears current_UI, so it must run before Open records the next panel. If Next_UI is
    // already current, nothing closes and it is simply opened again; a null Next_UI closes this
    // panel only while some panel is current.
    if (Next_UI != current_UI.get()) Close();
    if (Next_UI) Next_UI->Open();
}

void UGUI_Panel_UI_Control::ResizePanelBackground(engine::Image* background) {
    if (!background) return;
    engine::Canvas* canvas = background->canvas();
    engine::RectTransform* canvasRect = canvas ? canvas->gameObject()->rectTransform() : nullptr;
    engine::RectTransform* own = background->rectTransform();
    // Rejecting a width of zero or less also keeps the division below valid.
    if (!canvasRect || !own || own->rect().width <= 0) {
        engine::Log::warning("ResizePanelBackground: '" + background->gameObject()->path() +
                             "' has no canvas or no width to scale from");
        return;
    }
    // A canvas 1920 wide and a background 960 wide give 2. The same factor scales the height, so
    // proportions hold but the height need not match the canvas.
    const float factor = canvasRect->rect().width / own->rect().width;
    own->setLocalScale({factor, factor, 0});
}

void Menu_UI::PanelButton_OnClick(bool isOpened) {
    opened = isOpened;
    // The animator flag is the inverse of the argument: true sets "open" to false. While isClosing
    // is set, only the opened field changes.
    if (!isClosing && anim) anim->SetBool("open", !isOpened);
}

void Menu_UI::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("Panel_Button", Panel_Button);
    r("anim", anim);
    r("opened", opened);
    r("isClosing", isClosing);
}
