/*
 * Counts a time limit in ticks and runs a story trigger when it is reached. Set_Time_Limit and
 * setHandlerTriggerid prepare the countdown, start_timer schedules process_timer, and each tick
 * advances the counters and raises timer_process. Update then checks for the end of time, so the
 * trigger runs from there and not from the tick itself. reset_timer also clears the limit, so it
 * belongs before Set_Time_Limit.
 */
#include "story/scene/TimerHandler.h"

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/scene/GamePlayTimer_Panel.h"

namespace {

engine::Ref<TimerHandler> stored;

GamePlayTimer_Panel* TimerPanel() {
    StoryHost* host = StoryHost::Get();
    return host ? host->TimerPanel() : nullptr;
}

}  // namespace

TimerHandler* TimerHandler::Share() {
    if (!stored) {
        if (auto* found = engine::FindObjectOfType<TimerHandler>()) {
            stored = found;
            // Registered with the find, so a shared reset can drop the stored handler; the next
            // Share searches again.
            Common_Valuable::SetShareReset(ShareHost::TimerHandler, &TimerHandler::Reset_Share);
        }
    }
    return stored.get();
}

void TimerHandler::Reset_Share() { stored = nullptr; }

void TimerHandler::OnDestroy() {
    // Another handler's end must not clear the one in use.
    if (stored.get() == this) Reset_Share();
}

void TimerHandler::bindMethods(engine::MethodBinder& m) {
    engine::Behaviour::bindMethods(m);
    m("process_timer", &TimerHandler::process_timer);
}

void TimerHandler::Set_Time_Limit(int sec) {
    Time_Limit_Total_Sec = sec;
    // The limit in ticks, ten to a second: 90 seconds become 900.
    timelimit_minsec_float = static_cast<float>(sec) * 10;
}

void TimerHandler::setHandlerTriggerid(std::string_view handletriggerid) {
    triggeridstring = handletriggerid;
    timerforhandler = true;
}

void TimerHandler::start_timer() {
    onCountdown = true;
    starttime = engine::Time::utcNow();
    // Cancelling first keeps a second start from leaving two repeating calls, which would count
    // double.
    CancelInvoke(proccess_timer_methon_name);
    InvokeRepeating(proccess_timer_methon_name, kTick, kTick);
}

void TimerHandler::stop_timer() {
    timerforhandler = false;
    onCountdown = false;
    timerOnPause = false;
    if (GamePlayTimer_Panel* panel = TimerPanel(); panel && panel->IsOpen()) panel->Close();
    CancelInvoke(proccess_timer_methon_name);
}

void TimerHandler::reset_timer() {
    minsec_flow = 0;
    timelimit_minsec_float = 0;
    min = 0;
    secForSixty = 0;
    minSecForTen = 0;
    sec_flow = 0;
}

void TimerHandler::pause_timer() {
    if (!onCountdown) return;
    timerOnPause = true;
    CancelInvoke(proccess_timer_methon_name);
}

void TimerHandler::resume_timer() {
    // Resuming without a pause would add a second repeating call.
    if (!onCountdown || !timerOnPause) return;
    timerOnPause = false;
    InvokeRepeating(proccess_timer_methon_name, kTick, kTick);
}

float TimerHandler::Percentoftime_float() const {
    // At 450 of 900 ticks this is 0.5; with no limit set it counts as fully elapsed.
    return timelimit_minsec_float > 0 ? minsec_flow / timelimit_minsec_float : 1.0f;
}

std::string TimerHandler::TimeDiffence() const {
    const auto now = engine::Time::utcNow();
    // Truncated from the exact difference, so a run from 1000.9 to 1002.1 gives 1000:1002:1.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - starttime).count();
    auto stamp = [](std::chrono::system_clock::time_point t) {
        return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
    };
    return stamp(starttime) + ":" + stamp(now) + ":" + std::to_string(seconds);
}

void TimerHandler::ExecuteTrigger() {
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->DirectTriggerByID(triggeridstring);
    else
        AltDebug::Debug::LogWarning("TimerHandler: no story interpreter; '" + triggeridstring + "' not run");
}

void TimerHandler::process_timer() {
    timer_process = true;
    minsec_flow += 1;
    // From zero, 125 ticks leave minSecForTen at 5 and sec_flow at 12; after 600, min is 1 and
    // secForSixty is back at 0, while sec_flow stands at 60.
    if (++minSecForTen >= 10) {
        minSecForTen = 0;
        ++secForSixty;
        ++sec_flow;
    }
    if (secForSixty >= 60) {
        secForSixty = 0;
        ++min;
    }
    if (GamePlayTimer_Panel* panel = TimerPanel(); panel && panel->IsOpen())
        panel->SetTimerText(Time_Limit_Total_Sec - sec_flow);
}

void TimerHandler::Update() {
    if (timerforhandler && timer_process) {
        if (Times_Up()) {
            // The trigger waits until the timer is stopped and reset, so a countdown it starts is
            // not wiped.
            isRunTrigger = true;
            stop_timer();
            reset_timer();
        }
        timer_process = false;
    }
    if (!isRunTrigger) return;
    isRunTrigger = false;
    if (!Common_Valuable::ISsidestory) Common_Valuable::CurrentTimerState().clear();
    ExecuteTrigger();
}
