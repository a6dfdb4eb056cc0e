/*
 * Hands a batch of steps to the shared request runner, through its quiet or its ordinary entry.
 * The resending form keeps the step builder, the callback and the quietness in one shared,
 * unchanging record. Its retry action leads back into the same function, so a resend builds its
 * steps anew and arms the next retry as well.
 */
#include "net/runner/SendBatch.h"

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/WhileLives.h"
#include "net/runner/ConnectionManager.h"

void SendRunnerBatch(std::string_view who, const std::function<StepList(ConnectionManager&)>& steps,
                     std::function<void()> retry, std::function<void(bool)> done, bool quiet) {
    ConnectionManager* runner = ConnectionManager::Share();
    if (!runner) {
        engine::Log::warning(std::string(who) + ": no request runner; the request was not sent");
        if (done) done(false);
        return;
    }
    ConnectionBatch batch = ConnectionBatch::Of([&] { return steps(*runner); });
    // An empty retry leaves the runner's present action untouched instead of clearing it.
    if (retry) runner->SetRetryAction(std::move(retry));
    if (quiet)
        runner->SetConnectionMethod_ForNONInternet(std::move(batch), std::move(done), 0, true);
    else
        runner->SetConnectionMethod(std::move(batch), std::move(done), 0, true);
}

namespace {

struct ResendingBatch {
    std::string who;
    std::function<StepList(ConnectionManager&)> steps;
    std::function<void(bool)> done;
    bool quiet = false;
};

// The retry may run long after the first send has returned, so it holds the record by shared_ptr
// and reaches the host only through WhileLives.
void SendWhileLives(const engine::Object& host, const std::shared_ptr<const ResendingBatch>& batch) {
    SendRunnerBatch(
        batch->who, batch->steps,
        engine::WhileLives(host, [batch](const engine::Object& alive) { SendWhileLives(alive, batch); }),
        batch->done, batch->quiet);
}

}  // namespace

void SendResendingBatch(std::string_view who, const engine::Object& host,
                        std::function<StepList(ConnectionManager&)> steps, std::function<void(bool)> done,
                        bool quiet) {
    SendWhileLives(host, std::make_shared<const ResendingBatch>(
                             ResendingBatch{std::string(who), std::move(steps), std::move(done), quiet}));
}
