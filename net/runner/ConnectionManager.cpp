/*
 * Runs batches of request steps one at a time from a queue, retries a failed batch and tells the
 * player when it cannot go on. Batches enter through enqueue, which gives the steps their tokens,
 * and startNext starts a coroutine for the next one: RunBatch with retries and messages, or
 * RunQuiet with a single attempt. Both walk the steps through RunSteps, which judges a step by
 * _result, and both end by clearing running_ and calling startNext. The retry count, the current
 * steps and the result are shared members, so two batches must never overlap.
 */
#include "net/runner/ConnectionManager.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/DateTimeWithZoneHK.h"
#include "foundation/RunInstance.h"
#include "foundation/Save_Load.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "net/protocol/LogRedaction.h"
#include "net/runner/ServerErrorMessages.h"

namespace {

using AltDebug::Debug;

engine::Routine loadSplashScene() { co_await engine::SceneManager::LoadSceneAsync("Splash_Screen"); }

}  // namespace

ConnectionManager* ConnectionManager::Share() { return RunInstance<ConnectionManager>::Share(); }

void ConnectionManager::Reset_Share() { RunInstance<ConnectionManager>::Forget(); }

void ConnectionManager::Awake() { RunInstance<ConnectionManager>::Claim(*this, "ConnectionManager"); }

void ConnectionManager::OnDestroy() { RunInstance<ConnectionManager>::Release(*this); }

void ConnectionManager::SetDialogs(std::unique_ptr<RunnerDialogs> dialogs) {
    // Null brings back SceneDialogs, because the rest of the class uses dialogs_ without a null
    // check.
    dialogs_ = dialogs ? std::move(dialogs) : std::make_unique<SceneDialogs>();
}

void ConnectionManager::SetConnectionMethod(ConnectionBatch Connections, CallBack callBack, int index,
                                            bool CloseLoadingAtFinish) {
    enqueue({std::move(Connections), std::move(callBack), index, CloseLoadingAtFinish, false});
}

void ConnectionManager::SetConnectionMethod_ForNONInternet(ConnectionBatch Connections, CallBack callBack,
                                                           int index, bool CloseLoadingAtFinish) {
    enqueue({std::move(Connections), std::move(callBack), index, CloseLoadingAtFinish, true});
}

void ConnectionManager::KeepNewToken(std::string& slot) {
    ConnectionManager* runner = Share();
    // Without a runner the slot is emptied, and the save happens either way.
    slot = runner ? runner->NewToken() : std::string();
    Save_Load::Save();
}

std::string ConnectionManager::NewToken() {
    // Zero means that no salt has been drawn yet. The salt then stays the same for this runner,
    // and the counter sets its tokens apart.
    if (tokenSalt_ == 0)
        tokenSalt_ = (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}() ^ 1;
    char token[40];
    // Sixteen hex digits of salt and eight of the counter make 24 characters; a count of 10 ends
    // in "0000000a". The mask keeps the counter at eight digits, so it wraps after 2^32 tokens.
    std::snprintf(token, sizeof token, "%016llx%08llx", static_cast<unsigned long long>(tokenSalt_),
                  static_cast<unsigned long long>(++tokenCount_ & 0xffffffffu));
    return token;
}

// Steps at the same position in the three copies share one token, so a retry carries the token of
// the attempt before it. Three copies of two steps use two tokens, not six. A step that already
// has a token keeps it.
void ConnectionManager::markSteps(ConnectionBatch& batch) {
    std::size_t longest = 0;
    for (const auto& copy : batch.copies) longest = std::max(longest, copy.size());
    for (std::size_t i = 0; i < longest; ++i) {
        const std::string token = NewToken();
        for (auto& copy : batch.copies)
            if (i < copy.size() && copy[i] && copy[i]->token().empty()) copy[i]->setToken(token);
    }
}

void ConnectionManager::enqueue(Batch batch) {
    markSteps(batch.connections);
    queue_.push_back(std::move(batch));
    if (!running_) startNext();
}

void ConnectionManager::startNext() {
    // Goes round again only after a dropped batch. That batch's completion may enqueue another
    // while running_ is still false, so a nested call can start it; both conditions are therefore
    // tested anew.
    while (!running_ && !queue_.empty()) {
        Batch batch = std::move(queue_.front());
        queue_.pop_front();
        if (!gameObject()->activeInHierarchy()) {
            engine::Log::error("request runner: inactive, a batch is dropped");
            finished(batch.callBack, false);
            continue;
        }
        // Set before the coroutine starts, so a batch enqueued from inside it waits in the queue.
        running_ = true;
        const bool quiet = batch.quiet;
        StartCoroutine(quiet ? RunQuiet(std::move(batch)) : RunBatch(std::move(batch)));
    }
}

void ConnectionManager::finished(const CallBack& callBack, bool outcome) {
    if (!callBack) return;
    // A std::exception from the caller's code stops here; otherwise it would end the batch
    // coroutine before running_ is cleared, and the queue would stand still.
    try {
        callBack(outcome);
    } catch (const std::exception& error) {
        engine::Log::error(std::string("request runner: a completion failed: ") + error.what());
    }
}

engine::Routine ConnectionManager::ShowLoadingUI() {
    dialogs_->ShowLoading(Common_Valuable::GetTextByKey("ConnectingMessage"));
    co_await engine::NextFrame{};
}

engine::Routine ConnectionManager::CloseLoadingUI() {
    dialogs_->CloseLoading();
    co_await engine::NextFrame{};
}

// Leaves -1 in failedAt when no step failed, which includes a `from` past the end; a negative
// `from` starts at 0. Both references must stay valid until the routine ends, so callers await it
// at once.
engine::Routine ConnectionManager::RunSteps(const StepList& steps, int from, int& failedAt) {
    failedAt = -1;
    for (std::size_t i = from > 0 ? static_cast<std::size_t>(from) : 0; i < steps.size(); ++i) {
        // Cleared for each step, so the result of the step before cannot count for this one.
        _result = API_Result{};
        const auto& step = steps[i];
        if (step) {
            currentToken_ = step->token();
            try {
                co_await step->Run();
            } catch (const std::exception& error) {
                engine::Log::error("request runner: step " + step->name() + " failed: " + error.what());
                // A step may have stored a result before it threw, and that must not count.
                _result = API_Result{};
            }
            currentToken_.clear();
        }
        if (!_result.Success()) {
            if (step) step->Dispose();
            failedAt = static_cast<int>(i);
            co_return;
        }
    }
}

// Retry_Count also picks the copy to run, so ConnectionRetryLimit must not exceed 2 while a batch
// has three copies. An error with a listed message ends the batch without a retry.
engine::Routine ConnectionManager::RunBatch(Batch batch) {
    Retry_Count = 0;
    Remain_Methods = std::move(batch.connections);
    int from = batch.index;
    for (;;) {
        Common_Valuable::isconnecting = true;
        co_await ShowLoadingUI();
        int failedAt = -1;
        co_await RunSteps(Remain_Methods.copies[static_cast<std::size_t>(Retry_Count)], from, failedAt);
        if (failedAt < 0) {
            // Without this flag the loading view and isconnecting stay on for whatever the caller
            // does next.
            if (batch.closeLoadingAtFinish) {
                Common_Valuable::isconnecting = false;
                co_await CloseLoadingUI();
            }
            finished(batch.callBack, true);
            break;
        }
        Debug::Log("result not success");
        _CallBack = batch.callBack;

        // A reply that is neither success nor failure is kept whole here, secrets and all.
        Debug::Log("ShowErrorUI::" + RedactReplyForLog(_result.Func, _result.Msg));
        co_await CloseLoadingUI();
        if (ShowListedError()) {
            Common_Valuable::isconnecting = false;
            failQueued();
            break;
        }
        ShowMaintenanceIfDue();

        Debug::Log("ConnectionRetry:" + std::to_string(Retry_Count));
        if (Retry_Count >= ConnectionRetryLimit) {
            // This runs before failQueued, so a batch that the completion enqueues here is ended
            // unsent with the waiting ones.
            finished(_CallBack, false);
            GameRestart();
            failQueued();
            break;
        }
        ++Retry_Count;
        if (auto* api = API_Vantor2::Share(); api && api->BeforeSetConfigServer()) api->SetHostDotmainToIP();
        // Steps that succeeded are not sent again: if step 2 of 0..3 fails, the next copy starts
        // at its own step 2.
        from = failedAt;
    }
    // Must be cleared first, or startNext would do nothing.
    running_ = false;
    startNext();
}

// Runs copy 0 once, without retry or error message; the completion alone learns of a failure.
// isconnecting is left as it is.
engine::Routine ConnectionManager::RunQuiet(Batch batch) {
    Retry_Count = 0;
    Remain_Methods = std::move(batch.connections);
    co_await ShowLoadingUI();
    int failedAt = -1;
    co_await RunSteps(Remain_Methods.copies[0], batch.index, failedAt);
    if (batch.closeLoadingAtFinish) co_await CloseLoadingUI();
    finished(batch.callBack, failedAt < 0);
    running_ = false;
    startNext();
}

void ConnectionManager::failQueued() {
    // What waited must not run behind the message. A batch that one of these completions hands
    // over in answer is the caller's own choice and runs as usual.
    std::deque<Batch> waiting;
    // The swap empties queue_ first, so completions can enqueue without disturbing this loop.
    // running_ is still true, so their batches wait until RunBatch ends.
    waiting.swap(queue_);
    for (auto& batch : waiting) {
        engine::Log::warning("request runner: a waiting batch ends unsent behind the message");
        finished(batch.callBack, false);
    }
}

// False means that the error has no listed message, and the caller goes on to its retry.
bool ConnectionManager::ShowListedError() {
    const auto message = MessageForServerError(_result.APIError);
    if (!message) return false;
    const std::string text = message->textKey.empty() ? CustomLockText(_result.Msg)
                                                      : Common_Valuable::GetTextByKey(message->textKey);
    Action onOk;
    switch (message->onOk) {
        case ServerErrorOkAction::Nothing: break;
        case ServerErrorOkAction::OpenStorePage:
            onOk = [] { engine::Application::OpenURL(ServerLinkSettings::Current().StorePage()); };
            break;
        case ServerErrorOkAction::Quit: onOk = [] { engine::Application::Quit(); }; break;
        case ServerErrorOkAction::AccountMoved:
            // The title logs in anew with a tap, so the refusal shows there with its choices.
            Common_Valuable::logined = false;
            // The box may outlive the runner, so the action holds a Ref and tests it. The scene is
            // also checked at the press, not when the box opens.
            onOk = [self = engine::Ref<ConnectionManager>(this)] {
                if (!self) return;
                if (!Common_Valuable::inTitleScene)
                    self->returnToTitle();
                else if (self->accountMoved_)
                    self->accountMoved_();
            };
            break;
        case ServerErrorOkAction::BackToTitleOutsideTitleScene:
            onOk = [self = engine::Ref<ConnectionManager>(this)] {
                if (self && !Common_Valuable::inTitleScene) self->returnToTitle();
            };
            break;
    }
    dialogs_->ShowOK(text, std::move(onOk));
    return true;
}

void ConnectionManager::ShowMaintenanceIfDue() {
    const auto now = DateTimeWithZoneHK::Now();
    // Covers 10:00 up to the end of minute 10, so 10:10:59 still counts and 10:11 does not.
    if (now.Hour() == 10 && now.Minute() <= 10)
        dialogs_->ShowOK(Common_Valuable::GetTextByKey("ServerMaintenance_Text"), {});
    else
        Debug::Log("ConnectErrorUnknown");
}

void ConnectionManager::GameRestart() {
    Common_Valuable::isconnecting = false;
    // Kept in a variable because it is needed twice: as the OK action, and for a direct call when
    // no box could be shown.
    Action back = [self = engine::Ref<ConnectionManager>(this)] {
        Common_Valuable::logined = false;
        if (!self) return;
        if (Common_Valuable::inTitleScene)
            self->StartCoroutine(self->returnPaths_.LoadingToSplashScene
                                     ? self->returnPaths_.LoadingToSplashScene()
                                     : loadSplashScene());
        else
            self->returnToTitle();
    };
    if (dialogs_->ShowOK(Common_Valuable::GetTextByKey("ConnectionFailedBackToMain"), back)) return;
    // No box to press OK on: the player is taken back at once.
    engine::Log::warning("request runner: given up; back without the message");
    back();
}

void ConnectionManager::returnToTitle() {
    if (returnPaths_.LoadTitleScene)
        returnPaths_.LoadTitleScene();
    else
        engine::SceneManager::LoadSceneAsync("Title");
}
