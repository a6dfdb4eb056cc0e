/*
 * Shows a short tip at a given position and closes it by a timed call. Each new tip cancels the
 * pending close before it sets its own.
 */
#include "progression/BranchUnlockTipBox.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"

void BranchUnlockTipBox::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("tipText", tipText);
    r("shifted", shifted);
}

void BranchUnlockTipBox::bindMethods(engine::MethodBinder& m) {
    Behaviour::bindMethods(m);
    // Invoke and CancelInvoke name the method by this string, so all three have to match.
    m("CloseOff", &BranchUnlockTipBox::CloseOff);
}

void BranchUnlockTipBox::ShowBranchUnlockTip(std::string_view tipMessage, engine::Vector3 targetPos) {
    // Without this, a tip shown 3 seconds after another would close after 2.
    CancelInvoke("CloseOff");
    if (tipText)
        tipText->text =
            Common_Valuable::GetTextByKey("BranchUnlockConditionTitle_Text") + "\n" + std::string(tipMessage);
    gameObject()->transform()->setPosition(targetPos + shifted);
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    Invoke("CloseOff", kShowSeconds);
}

void BranchUnlockTipBox::CloseOff() { gameObject()->SetActive(false); }

bool BranchUnlockTipBox::Shown() const { return gameObject()->activeSelf(); }
