#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "net/runner/RunnerStep.h"

using StepList = std::vector<std::shared_ptr<RunnerStep>>;

// What a caller hands the runner: three separately made copies of the same ordered list of steps,
// because a step runs only once. Attempt 0 runs copy 0, the first retry copy 1, the second copy 2.
struct ConnectionBatch {
    std::array<StepList, 3> copies;

    // Calls `makeList` three times, one copy each.
    static ConnectionBatch Of(const std::function<StepList()>& makeList) {
        ConnectionBatch batch;
        for (auto& copy : batch.copies) copy = makeList();
        return batch;
    }
};
