/*
 * Shows one reused box and hides it again by closing it and shifting it sideways. Both public
 * shows go through present(), which stops the previous routine, opens the box and sets the text;
 * each then starts its own routine, one waiting for an outside Close(), the other closing after a
 * fixed time. Update() separately turns the transparent box visible once the delay has passed.
 */
#include "foundation/LoadingMessageBox.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"

namespace {

engine::Ref<LoadingMessageBox> stored;

}  // namespace

LoadingMessageBox* LoadingMessageBox::Share() {
    if (!stored) {
        if (auto* box = engine::FindObjectOfType<LoadingMessageBox>()) {
            stored = box;
            // Registers the reset along with the stored box, so the shared reference can be
            // cleared from outside through Common_Valuable.
            Common_Valuable::SetShareReset(ShareHost::LoadingMessageBox, &LoadingMessageBox::Reset_Share);
        }
    }
    return stored.get();
}

void LoadingMessageBox::Reset_Share() { stored = nullptr; }

void LoadingMessageBox::Awake() {
    UGUI_Panel_UI_Control::Awake();
    imgComponent = GetComponent<engine::Image>();
    // A text assigned on the object wins; the search is only the fallback.
    if (!MessageText) MessageText = GetComponentInChildren<engine::Text>(true);
}

void LoadingMessageBox::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("MessageText", MessageText);
}

void LoadingMessageBox::Show() {
    if (MessageText) MessageText->color = hideColor;
    if (imgComponent) imgComponent->color = hideColor;
    startCounting = true;
    startShowTime = engine::Time::time();
}

void LoadingMessageBox::present(std::string_view message) {
    // One routine per show: an earlier show's routine would close this one early or run its end twice.
    StopCoroutine(pending_);
    Open();
    if (!rec_tra) rec_tra = gameObject()->rectTransform();
    if (MessageText) MessageText->text.clear();
    // Dropped on every show, so an action left from an earlier Show_None cannot run for this
    // message.
    MessageBoxAction = nullptr;
    transform()->setLocalPosition({0, 0, 0});
    if (MessageText) MessageText->text = std::string(message);
}

void LoadingMessageBox::Show(std::string_view message) {
    present(message);
    pending_ = StartCoroutine(AfterShow());
}

void LoadingMessageBox::Show_None(std::string_view message, Action af) {
    present(message);
    // Must follow present(), which clears the action.
    if (af) MessageBoxAction = std::move(af);
    pending_ = StartCoroutine(CloseAfterWait());
}

void LoadingMessageBox::moveAway() {
    const engine::Vector3 at = transform()->localPosition();
    // The shift is relative: a box at x = 0 ends at 32000, and a second call without a show
    // between would take it to 64000.
    transform()->setLocalPosition({at.x + kAwayStep, at.y, at.z});
}

engine::Routine LoadingMessageBox::AfterShow() {
    AltDebug::Debug::Log("LoadingMessageBox_AfterShowAction");
    // Waits for at least one end of frame before first asking whether the box is still open.
    do {
        co_await engine::WaitForEndOfFrame{};
    } while (IsOpen());
    moveAway();
}

engine::Routine LoadingMessageBox::CloseAfterWait() {
    co_await engine::WaitForSeconds(three_s);
    Close();
    moveAway();
    // Runs from a copy, because the action may show another message and so clear MessageBoxAction
    // while it is running.
    Action run = MessageBoxAction;
    if (run) run();
}

void LoadingMessageBox::Update() {
    // Strictly greater: a show started at 10.0 turns visible in the first update after 10.5.
    if (startCounting && engine::Time::time() - startShowTime > kFadeInSeconds) {
        if (MessageText) MessageText->color = fullColor;
        if (imgComponent) imgComponent->color = fullColor;
        startCounting = false;
    }
    // A box closed within its first half second never becomes visible.
    if (!IsOpen() && startCounting) startCounting = false;
}
