#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Routine.h"

// One unit of work of the request runner: starts exactly one request routine of the catalogue and
// ends when that routine has ended. Making a step sends nothing; it runs once, and a second start
// (or a start after Dispose) ends at once without sending.
class RunnerStep : public std::enable_shared_from_this<RunnerStep> {
public:
    enum class Progress { NotStarted, Waiting, Ended };
    using MakeRequest = std::function<engine::Routine()>;

    // `make` builds the request routine when the step starts; it returns an empty routine when the
    // step has nothing to send.
    RunnerStep(std::string name, MakeRequest make);

    // The step's routine. Await it inside a routine of the object that should own the request.
    engine::Routine Run();
    void Dispose();

    Progress progress() const { return progress_; }
    const std::string& name() const { return name_; }
    // The runner's mark of this step, the same on the step's retry copies; sent with requests that
    // move a balance so the server charges a resend once.
    const std::string& token() const { return token_; }
    void setToken(std::string token) { token_ = std::move(token); }

private:
    static engine::Routine run(std::shared_ptr<RunnerStep> self);

    std::string name_;
    MakeRequest make_;
    Progress progress_ = Progress::NotStarted;
    std::string token_;
};
