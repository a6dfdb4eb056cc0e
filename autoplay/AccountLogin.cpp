/*
 * Logs in to the game server and reads the player's state by running request batches while it
 * steps the game's frames itself. The constructor makes sure that the runner, the catalogue and
 * the player data exist and hooks the transcript to the catalogue. Run then sends two batches
 * through RunBatch, first the log-in and then the state, under one shared deadline; the second
 * depends on the player id from the first.
 */
#include "autoplay/AccountLogin.h"

#include <optional>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"
#include "foundation/Save_Load.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/protocol/API_Result.h"
#include "net/runner/ConnectionManager.h"

// A failure reply shows its number, so an APIError of 5 gives "error 5"; any other result shows
// its error text, or a fixed phrase when that is empty.
std::string AccountLogin::OutcomeText(const API_Result& result) {
    if (result.Success()) return "success";
    if (result.Result == ResultEnum::Fail)
        return "error " + std::to_string(static_cast<int>(result.APIError));
    return "failed (" + (result.Error.empty() ? std::string("reply not usable") : result.Error) + ")";
}

AccountLogin::AccountLogin(std::function<void()> stepFrame, std::ostream& transcript)
    : stepFrame_(std::move(stepFrame)), transcript_(transcript) {
    runner_ = ConnectionManager::Share();
    api_ = API_Vantor2::Share();
    if (!runner_ || !api_ || !PlayerData::Share()) {
        // One object for the run, kept across scene loads by the components themselves.
        auto* net = engine::GameObject::Create("ServerLink");
        if (!runner_) runner_ = net->AddComponent<ConnectionManager>();
        if (!api_) api_ = net->AddComponent<API_Vantor2>();
        if (!PlayerData::Share()) net->AddComponent<PlayerData>();
    }
    std::ostream& out = transcript_;
    // The watcher holds a reference to the stream and not to this object, so the stream must
    // outlive it; the destructor takes the watcher away.
    api_->WatchRequests([&out](APIRequestFunc sent, const API_Result& result) {
        out << "[request] " << static_cast<int>(sent) << " " << OutcomeText(result) << "\n";
    });
}

AccountLogin::~AccountLogin() {
    if (api_) api_->WatchRequests({});
}

bool AccountLogin::WaitingForServer() {
    // Without a runner nothing can be on its way, so the answer is false.
    const auto* runner = ConnectionManager::Share();
    return runner && runner->busy();
}

bool AccountLogin::RunBatch(const std::function<StepList()>& makeList,
                            std::chrono::steady_clock::time_point deadline) {
    // Stays empty when the batch ends without reporting, which counts as a failure below.
    std::optional<bool> outcome;
    runner_->SetConnectionMethod(ConnectionBatch::Of(makeList), [&outcome](bool ok) { outcome = ok; });
    while (runner_ && runner_->busy()) {
        if (std::chrono::steady_clock::now() > deadline) {
            transcript_ << "[account] the server did not answer in time\n";
            return false;
        }
        if (stopRequested && stopRequested()) {
            transcript_ << "[account] told to stop\n";
            return false;
        }
        // Requests move on as frames are stepped, so waiting without this call would hold the
        // batch up until the deadline.
        stepFrame_();
    }
    return outcome.value_or(false);
}

bool AccountLogin::Run(std::chrono::seconds limit) {
    // Covers both batches: if the log-in takes 60 of 90 seconds, 30 are left for the state.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Read before the log-in, which gives a new device its id; afterwards the -1 would be gone.
    const bool newDevice = Common_Valuable::player().player_id == -1;
    const bool loggedIn = RunBatch(
        [this] {
            return StepList{runner_->_ConnectServer_Login_NewVersion(engine::Application::deviceModel()),
                            runner_->_ConnectServer_GetGoldFreeKeyUsageRecord()};
        },
        deadline);
    if (!loggedIn) {
        transcript_ << "[account] login failed\n";
        return false;
    }
    transcript_ << "[account] player " << Common_Valuable::player().player_id
                << (newDevice ? ", a new account for this device" : ", the account saved on this device")
                << "\n";

    // The branch was chosen before the device had its account: its play state is the account's.
    if (auto& state = Common_Valuable::ply_cur_GPState(); state.ply_id == -1) {
        state.ply_id = Common_Valuable::player().player_id;
        Save_Load::Save();
    }
    // Copied once, so that the list maker uses the same story and chapter whenever the runner
    // calls it.
    const int story = Common_Valuable::ply_cur_GPState().current_story_no;
    const int chapter = Common_Valuable::choose_chapter_id;
    const bool resuming = Common_Valuable::ply_cur_GPState().isplaying;
    const bool stateRead = RunBatch(
        [this, story, chapter, resuming] {
            if (resuming) return StepList{runner_->_ConnectServer_GetPlayerStateContinue(story, chapter)};
            return StepList{runner_->_ConnectServer_GetPlayerState(story, chapter),
                            runner_->_ConnectServer_CheckPlayerStoryState(story)};
        },
        deadline);
    if (!stateRead) transcript_ << "[account] the player's state could not be read\n";
    return stateRead;
}
