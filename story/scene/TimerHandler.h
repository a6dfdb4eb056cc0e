#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// The gameplay scene's one countdown, counted in tenths of a second by a repeated call every 0.1 s.
// The story arms it with a time-out trigger list (kind 40); the timed answers read it unarmed. Pausing
// cancels the repeated call, so the next tick comes a full tenth after the resume. One per gameplay
// scene, reached through Share. Main thread only.
class TimerHandler : public engine::Behaviour {
public:
    static TimerHandler* Share();
    static void Reset_Share();

    static constexpr float kTick = 0.1f;

    float minsec_flow = 0;
    float timelimit_minsec_float = 0;
    int Time_Limit_Total_Sec = 0;
    int minSecForTen = 0;
    int sec_flow = 0;
    int secForSixty = 0;
    int min = 0;
    bool timer_process = false;
    bool onCountdown = false;
    bool timerOnPause = false;
    bool timerforhandler = false;
    bool isRunTrigger = false;
    std::string triggeridstring;
    const std::string proccess_timer_methon_name = "process_timer";
    std::chrono::system_clock::time_point starttime{};

    void Set_Time_Limit(int sec);
    void setHandlerTriggerid(std::string_view handletriggerid);
    void start_timer();
    void stop_timer();
    void reset_timer();
    void pause_timer();
    void resume_timer();
    bool Times_Up() const { return timelimit_minsec_float - minsec_flow <= 0; }
    float Percentoftime_float() const;
    int Get_Totalsec() const { return sec_flow; }
    std::string TimeDiffence() const;
    void ExecuteTrigger();

    // The repeated tick.
    void process_timer();

    void OnDestroy() override;

protected:
    void bindMethods(engine::MethodBinder& m) override;

private:
    void Update() override;
};

ENGINE_REGISTER_COMPONENT(TimerHandler);
