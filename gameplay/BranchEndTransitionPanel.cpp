/*
 * Runs a timed fade to black and then picks the way on from the profile's player id. Enabling the
 * panel schedules StartTimer, which opens the startFade gate for Update; when the ratio reaches 1,
 * PostAnimationProcess raises directPopup and either logs in or asks the host for the finish
 * batch. Show reads directPopup, so its question appears only between the end of a fade and the
 * next disable.
 */
#include "gameplay/BranchEndTransitionPanel.h"

#include <algorithm>
#include <string>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/media/Animator.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "net/runner/ConnectionManager.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterPlay.h"
#include "story/host/ChapterRequests.h"

void BranchEndTransitionPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("anim", anim);
    r("backColor", backColor);
}

void BranchEndTransitionPanel::bindMethods(engine::MethodBinder& m) {
    UGUI_Panel_UI_Control::bindMethods(m);
    // OnEnable passes the same string to Invoke, so renaming one means renaming the other.
    m("StartTimer", &BranchEndTransitionPanel::StartTimer);
}

void BranchEndTransitionPanel::OnEnable() {
    if (auto* picture = gameObject()->GetComponent<engine::Image>()) picture->color = {0, 0, 0, 0};
    Invoke("StartTimer", kWait);
}

void BranchEndTransitionPanel::OnDisable() { directPopup = false; }

void BranchEndTransitionPanel::StartTimer() {
    startTime = engine::Time::time();
    startFade = true;
}

void BranchEndTransitionPanel::Update() {
    if (!startFade) return;
    // Linear in game time and capped: 0.75 s after StartTimer the ratio is 0.5, and a late frame
    // at 1.8 s gives 1.2, cut to 1.
    lerpRatio = std::min(1.0f, (engine::Time::time() - startTime) / kFade);
    if (backColor) backColor->color = {0, 0, 0, lerpRatio};
    if (lerpRatio < 1.0f) return;
    // Dropped before the follow-up call, so that the login or finish request starts once per fade
    // and not again on the next frame.
    startFade = false;
    PostAnimationProcess();
}

void BranchEndTransitionPanel::PostAnimationProcess() {
    engine::Log::info("POST ANIM BRANCH ID : " + std::to_string(Common_Valuable::choose_branch_id));
    directPopup = true;
    Player& profile = Common_Valuable::player();
    // An id of -1 marks a player without an account. The return keeps the finish batch below from
    // being sent for one.
    if (profile.player_id == -1) {
        if (!profile.prologuePlayed) profile.prologuePlayed = true;
        Save_Load::SavePrefs();
        Connect_Login();
        return;
    }
    if (ChapterRequests* host = ChapterHost::Requests())
        host->Connect_CleanChapter_V2(1, Common_Valuable::ply_cur_GPState().current_branch_no);
}

void BranchEndTransitionPanel::Show() {
    if (!directPopup) return;
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    // Both answers look the host up when they run, not when the box opens.
    box->Show(
        MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("BranchNextMessageBox_Text"),
        [] {
            if (ChapterPlay* host = ChapterHost::Play()) host->LoadNextBranch();
        },
        [] {
            if (ChapterPlay* host = ChapterHost::Play()) host->LoadTitleScene(true);
        });
}

std::string BranchEndTransitionPanel::GetPlayerDeviceModel() {
    const std::string model = engine::Application::deviceModel();
    engine::Log::info("Device:" + model);
    return model;
}

void BranchEndTransitionPanel::Connect_Login() {
    ConnectionManager* runner = ConnectionManager::Share();
    if (!runner) {
        engine::Log::warning("branch end: no request runner; the guest's login was not sent");
        return;
    }
    engine::Ref<BranchEndTransitionPanel> self(this);
    // A retry comes back through this method, so it builds a new batch and sets the retry action
    // again.
    runner->SetRetryAction([self] {
        if (self) self->Connect_Login();
    });
    const std::string model = GetPlayerDeviceModel();
    runner->SetConnectionMethod(ConnectionBatch::Of([runner, model] {
                                    return std::vector<std::shared_ptr<RunnerStep>>{
                                        runner->_ConnectServer_Login_NewVersion(model),
                                        runner->_ConnectServer_GetGoldFreeKeyUsageRecord()};
                                }),
                                [self](bool success) {
                                    if (self) self->Login_Callback(success);
                                });
}

void BranchEndTransitionPanel::Login_Callback(bool success) {
    if (!success) return;
    if (ChapterPlay* host = ChapterHost::Play()) host->LoadTitleScene(false);
}
