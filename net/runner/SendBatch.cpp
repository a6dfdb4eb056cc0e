#include "net/runner/SendBatch.h"

#include <string>

#include "engine/Log.h"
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
    if (retry) runner->SetRetryAction(std::move(retry));
    if (quiet)
        runner->SetConnectionMethod_ForNONInternet(std::move(batch), std::move(done), 0, true);
    else
        runner->SetConnectionMethod(std::move(batch), std::move(done), 0, true);
}
