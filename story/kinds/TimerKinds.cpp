/*
 * Starts or stops the scene's countdown from one trigger content. SetTimer checks the fields,
 * halts whatever the shared TimerHandler was doing, and then either runs the given list at once or
 * sets it as the time-out of a new countdown. Outside side stories the timer state mirrors this:
 * the full content while a countdown runs, empty after a stop.
 */
#include "story/kinds/TimerKinds.h"

#include <string>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/scene/GamePlayTimer_Panel.h"
#include "story/scene/TimerHandler.h"

namespace {

constexpr int kStop = -1;
constexpr std::string_view kNoList = "-1";
constexpr std::string_view kShowPanel = "0";

bool Malformed(std::string_view content, std::string_view why) {
    engine::Log::warning("SetTimer: content '" + std::string(content) + "' " + std::string(why) +
                         "; the trigger ends here");
    return false;
}

void StoreTimerState(std::string_view state) {
    if (!Common_Valuable::ISsidestory) Common_Valuable::CurrentTimerState() = state;
}

}  // namespace

std::span<const KindEntry> TimerKinds::Kinds() {
    static constexpr KindEntry kinds[] = {
        {StoryTriggerType::SetTimer, [](const KindCall& call) { return SetTimer(call.content); }},
    };
    return kinds;
}

bool TimerKinds::SetTimer(std::string_view content) {
    const std::vector<std::string_view> fields = textfields::Split(content, '%');
    if (fields.size() < 2 || fields.size() > 3) return Malformed(content, "is not seconds%list[%flag]");
    const auto seconds = textfields::ReadDecimal(fields[0]);
    // -1 is the lowest value let through, as the stop sign; 0 is accepted as a limit, -2 is
    // malformed.
    if (!seconds || *seconds < kStop) return Malformed(content, "does not start with a number of seconds");
    const std::string_view list = fields[1];
    TimerHandler* timer = TimerHandler::Share();
    if (!timer) {
        engine::Log::warning("SetTimer: the scene has no countdown; '" + std::string(content) + "' skipped");
        return true;
    }
    // Done for both branches, so a new countdown does not carry on from an old one.
    timer->stop_timer();
    timer->reset_timer();
    if (*seconds == kStop) {
        AltDebug::Debug::Log("TiggerHandler_Timer:Stop");
        // Cleared before the list runs, so that a countdown started by that list keeps the state
        // it stores.
        StoreTimerState("");
        if (list != kNoList)
            if (auto* story = GamePlay_StorySceneHandler::Share()) story->DirectTriggerByID(list);
        return true;
    }
    AltDebug::Debug::Log("TiggerHandler_Timer:StartTime");
    timer->Set_Time_Limit(*seconds);
    // "30%12%0" sets a limit of 30, opens the panel and runs list 12 at the time-out. Without the
    // flag the panel is left as it is.
    if (fields.size() == 3 && fields[2] == kShowPanel) {
        StoryHost* host = StoryHost::Get();
        if (GamePlayTimer_Panel* panel = host ? host->TimerPanel() : nullptr) panel->Open();
    }
    // The list is set before the start so that even a very short countdown finds it.
    timer->setHandlerTriggerid(list);
    timer->start_timer();
    StoreTimerState(content);
    return true;
}
