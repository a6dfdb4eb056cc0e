#include "panels/puzzles/QTEWords.h"

#include "engine/GameObject.h"
#include "foundation/Common_Valuable.h"
#include "panels/puzzles/QTEPanel.h"

std::string QTETargetWords(const engine::GameObject& object) {
    const auto* target = object.GetComponent<QTEPanel_OnClickObject>();
    if (!target || !target->showing || !target->mother_panel) return {};
    // Green for the last stretch of its time, as the target's own clock turns it.
    const float left = target->showtime - target->forwardTime;
    const bool green = left > 0 && left <= target->mother_panel->onClickTime;
    return Common_Valuable::GetTextByKey(green ? "ScreenName_QTETargetGreen" : "ScreenName_QTETargetWaiting");
}
