#pragma once

#include <memory>
#include <string>

#include "engine/Log.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/runner/RunnerStep.h"

namespace runnersteps {

// A step that makes its request routine through the catalogue when the runner starts it.
template <class MakeRoutine>
std::shared_ptr<RunnerStep> step(std::string name, MakeRoutine make) {
    return std::make_shared<RunnerStep>(name, [name, make = std::move(make)]() -> engine::Routine {
        auto* api = API_Vantor2::Share();
        if (!api) {
            engine::Log::error(name + ": no request catalogue; nothing sent");
            return {};
        }
        return make(*api);
    });
}

}  // namespace runnersteps
