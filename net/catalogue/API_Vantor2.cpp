/*
 * Holds the server address and carries each request from text to applied reply. Awake copies the
 * settings and picks a port; Request then builds the verify string, sends, waits and reads the
 * reply into the runner's shared result. That result may still be rewritten by the done-before
 * rule or by reject, so the callbacks come last and see the final outcome.
 */
#include "net/catalogue/API_Vantor2.h"

#include <random>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/RunInstance.h"
#include "foundation/UGUI_Panel_UI_Control.h"
#include "net/catalogue/ScenePanels.h"
#include "net/catalogue/ServerLinkSettings.h"
#include "net/protocol/API_Result.h"
#include "net/protocol/LogRedaction.h"
#include "net/runner/ConnectionManager.h"
#include "net/transport/NetClient_Sallowmark.h"

namespace {

// A success reply the routine will not act on: the step fails and the runner retries it.
void reject(API_Result& result, APIRequestFunc sent, std::string_view why) {
    engine::Log::warning("request " + EnumText(sent) + ": " + std::string(why) + "; nothing applied");
    // Overwrites the success ReadReply left in the shared result, and the data goes too, so
    // nothing later can read it as accepted.
    result.Result = ResultEnum::None;
    result.Msg.clear();
}

}  // namespace

API_Vantor2* API_Vantor2::Share() { return RunInstance<API_Vantor2>::Share(); }

void API_Vantor2::Reset_Share() { RunInstance<API_Vantor2>::Forget(); }

void API_Vantor2::Awake() {
    // An instance that fails the claim must stop here, before it reads settings or draws a port.
    if (!RunInstance<API_Vantor2>::Claim(*this, "API_Vantor2")) return;

    const auto& settings = ServerLinkSettings::Current();
    _Host = settings.host;
    _BasePort = settings.basePort;
    _PortRange = settings.portRange;
    _NoticePort = settings.noticePort;
    _Timeout = settings.timeoutMs;
    drawStartPort();
}

void API_Vantor2::drawStartPort() {
    int offset = 0;
    if (_PortRange > 0) {
        std::random_device seed;
        // The distribution includes both ends, hence the minus one: base 15000 with range 10 gives
        // 15000 to 15009. A range of 0 or less keeps the base port.
        offset = std::uniform_int_distribution<int>(0, _PortRange - 1)(seed);
    }
    _CurrentPort = _BasePort + offset;
}

void API_Vantor2::OnDestroy() { RunInstance<API_Vantor2>::Release(*this); }

std::string API_Vantor2::verifyStringFor(int playerId, std::string_view password) const {
    // The order of the fields is fixed: version, player id, password, word, joined by "#". Request
    // may append a token as the fifth.
    return std::string(Common_Valuable::gameversion) + A + std::to_string(playerId) + A +
           std::string(password) + A + ServerLinkSettings::Current().verifyWord;
}

std::string API_Vantor2::GetBasicVerifyString() const {
    return verifyStringFor(Common_Valuable::player().player_id, Common_Valuable::password);
}

DrawPanelReplies* API_Vantor2::CurrentDrawPanel() const {
    // A finder that is set has the last word: if it returns null, ScenePanels is not asked.
    return drawPanelFinder_ ? drawPanelFinder_() : ScenePanels::DrawPanel();
}

int API_Vantor2::GetPort(APIRequestFunc Func) const {
    return Func == APIRequestFunc::GetLastestNotice ? _NoticePort : _CurrentPort;
}

void API_Vantor2::SetupPort(int port) {
    if (!localhost) _CurrentPort = port;
}

void API_Vantor2::SetHostDotmainToIP() { _Host = ServerLinkSettings::Current().host; }

// The spec is taken by value so that it lives in the coroutine's frame across the wait; a
// reference could dangle.
engine::Routine API_Vantor2::Request(RequestSpec call) {
    const APIRequestFunc func = call.func;
    NetClient_Sallowmark client(
        NetClientLimits{.replyCapBytes = ServerLinkSettings::Current().replyCapBytes});
    std::string verify = call.verify ? *call.verify : GetBasicVerifyString();
    if (auto* running = ConnectionManager::Share();
        call.tokened && running && !running->currentToken().empty())
        verify += A + running->currentToken();
    // Three parts split by "$": verify string, the function's number, parameters. An empty
    // parameter text still leaves the second "$".
    const std::string request = verify + "$" + std::to_string(static_cast<int>(func)) + "$" + call.params;
    if (call.logRequest) AltDebug::Debug::Log("Login: " + RedactRequestForLog(request));
    client.Send(_Host, GetPort(func), request, _Timeout, true);
    co_await engine::WaitUntil([&client] { return client.Finished(); });

    // Looked up again because the runner may have gone during the wait. Without it there is no
    // result to fill, so neither finished nor the watcher is called.
    auto* runner = ConnectionManager::Share();
    if (!runner) {
        engine::Log::error("request " + EnumText(func) + ": no request runner to take the reply");
        client.Reset();
        co_return;
    }
    API_Result& result = runner->result();
    const bool complete = client.Status() == NetClientStatus::Complete;
    const std::string message = complete ? client.Message() : std::string{};
    if (complete && call.logFailure && message.starts_with("2$")) AltDebug::Debug::Log("LoginFail");
    const ReplyLog log{[](const std::string& line) { AltDebug::Debug::Log(line); }, call.logReply,
                       call.logOutcome};
    bool isSuccess = ReadReply(result, func, complete, client.Error(), message, log);
    // All conditions must hold: a refusal with exactly the expected error, answering this very
    // request. Func is left alone, so the rewritten success passes the check below, and an apply,
    // if set, is given empty data.
    if (!isSuccess && call.doneBefore && result.Result == ResultEnum::Fail &&
        result.APIError == *call.doneBefore && result.Func == func) {
        AltDebug::Debug::Log("request " + EnumText(func) + ": done before");
        result.Result = ResultEnum::Success;
        result.APIError = ::APIError::NoError;
        result.Msg.clear();
        result.Error.clear();
        isSuccess = true;
    }
    if (isSuccess) {
        if (result.Func != func) {
            reject(result, func, "the reply answers request " + EnumText(result.Func));
        } else if (call.apply) {
            bool applied = false;
            // A throw leaves applied false, so it ends in the same reject as a false return.
            try {
                applied = call.apply(result.Msg);
            } catch (const std::exception& error) {
                engine::Log::error(std::string("reply data could not be applied: ") + error.what());
            }
            if (!applied) reject(result, func, "the reply data cannot be read");
        }
    }
    client.Reset();
    if (call.finished) call.finished(result);
    // Runs after finished, so the watcher also sees any change that callback's owner made to the
    // shared result.
    if (watcher_) watcher_(func, result);
}
