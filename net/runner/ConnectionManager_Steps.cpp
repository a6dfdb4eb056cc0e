/*
 * Builds the steps for login, account transfer, third-party records, configuration, notices and
 * story state. A method captures its arguments in a closure around one API_Vantor2 call, and the
 * runner later supplies the api and runs it. The login is the exception: while the profile has no
 * account, it also reads and may save the profile at build time, and puts a lasting token on the
 * step. The others leave the token to the batch. No closure captures the manager, so what a step
 * sends is settled by its arguments and by what the API reads when it runs.
 */
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/runner/CatalogueStep.h"
#include "net/runner/ConnectionManager.h"

using runnersteps::step;

// Building this step can write the saved game, so create it only when a login is really about to
// be queued, and after the profile has been loaded.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_Login_NewVersion(std::string Device) {
    auto login = step("_ConnectServer_Login_NewVersion", [Device = std::move(Device)](API_Vantor2& api) {
        AltDebug::Debug::Log("_ConnectServer_Login_New()");
        return api.Login_NewVersion(Device);
    });
    // The login that makes the account carries a token kept in the profile before it is sent, the
    // same on every resend until its reply is taken: the server makes one account for it.
    Player& profile = Common_Valuable::player();
    // A player_id of -1 marks a profile without an account. With any other id, such as 57, no
    // token is set here and markSteps supplies one for the batch.
    if (profile.player_id == -1) {
        // Only an empty slot gets a new token. If three copies are built for one batch, the first
        // call makes and saves a token and the next two find it, so all three carry the same one;
        // a login after a restart finds it in the saved profile too.
        if (profile.accountRequestToken.empty()) {
            profile.accountRequestToken = NewToken();
            // Saving must come before the step is returned: if the game stopped after sending with
            // the token unsaved, the next login would carry a different token and could make a
            // second account.
            Save_Load::SavePrefs();
        }
        // markSteps keeps a token that is already set, so this one is not replaced when the batch
        // is queued.
        login->setToken(profile.accountRequestToken);
    }
    return login;
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdatePassword() {
    return step("_ConnectServer_UpdatePassword", [](API_Vantor2& api) { return api.UpdatePassword(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdateLastloginDevice(std::string DeviceName) {
    return step("_ConnectServer_UpdateLastloginDevice",
                [DeviceName = std::move(DeviceName)](API_Vantor2& api) {
                    return api.UpdateLastloginDevice(DeviceName);
                });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_TransferAccount(int ip, std::string code) {
    return step("_ConnectServer_TransferAccount",
                [ip, code = std::move(code)](API_Vantor2& api) { return api.TransferAccount(ip, code); });
}

// The three third-party steps take the same login type and id but get, insert or update the
// record. None falls back to another, so the caller picks insert or update from what the get
// returned.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerThirdPartyRecord(int logintype,
                                                                                        std::string loginid) {
    return step("_ConnectServer_GetPlayerThirdPartyRecord",
                [logintype, loginid = std::move(loginid)](API_Vantor2& api) {
                    return api.PlayerThirdPartyLogin_GetRecord(logintype, loginid);
                });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_InsertPlayerThirdPartyRecord(
    int logintype, std::string loginid) {
    return step("_ConnectServer_InsertPlayerThirdPartyRecord",
                [logintype, loginid = std::move(loginid)](API_Vantor2& api) {
                    return api.PlayerThirdPartyLogin_InsertRecord(logintype, loginid);
                });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_UpdatePlayerThirdPartyRecord(
    int logintype, std::string loginid) {
    return step("_ConnectServer_UpdatePlayerThirdPartyRecord",
                [logintype, loginid = std::move(loginid)](API_Vantor2& api) {
                    return api.PlayerThirdPartyLogin_UpdateRecord(logintype, loginid);
                });
}

// Takes the id of the account to claim as an argument and does not change the local profile here.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_ClaimOutsideAccount(int player_id) {
    return step("_ConnectServer_ClaimOutsideAccount",
                [player_id](API_Vantor2& api) { return api.ClaimOutsideAccount(player_id); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_Get_PlayerInformation(int resetid) {
    return step("_ConnectServer_Get_PlayerInformation",
                [resetid](API_Vantor2& api) { return api.Get_Ply_info(resetid); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetConfigGame() {
    return step("_ConnectServer_GetConfigGame", [](API_Vantor2& api) { return api.GetConfig_Game(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_CheckPlayerStoryState(int story_Id) {
    return step("_ConnectServer_CheckPlayerStoryState",
                [story_Id](API_Vantor2& api) { return api.Check_PlayerStoryState(story_Id); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GenTransferCode() {
    return step("_ConnectServer_GenTransferCode", [](API_Vantor2& api) { return api.GenTransferCode(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetNotice(int lang) {
    return step("_ConnectServer_GetNotice", [lang](API_Vantor2& api) { return api.GetNotice(lang); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_CheckMainEnded() {
    return step("_ConnectServer_CheckMainEnded",
                [](API_Vantor2& api) { return api.CheckPlayerMainStoryEnded(); });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetGoldFreeKeyUsageRecord() {
    return step("_ConnectServer_GetGoldFreeKeyUsageRecord",
                [](API_Vantor2& api) { return api.GetPlayerGoldFreeKeyUsageRecord(); });
}

// Shares its arguments with the Continue variant below; the two differ only in the API call, so
// choosing the wrong one compiles without a warning.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerState(int story_id, int chapter_id) {
    return step("_ConnectServer_GetPlayerState", [story_id, chapter_id](API_Vantor2& api) {
        return api.Connection_GetPlayerState(story_id, chapter_id);
    });
}

std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerStateContinue(int story_id,
                                                                                     int chapter_id) {
    return step("_ConnectServer_GetPlayerStateContinue", [story_id, chapter_id](API_Vantor2& api) {
        return api.Connection_GetPlayerStateContinue(story_id, chapter_id);
    });
}

// Needs only the story id, with no chapter, unlike the two state steps above.
std::shared_ptr<RunnerStep> ConnectionManager::_ConnectServer_GetPlayerSideStoryState(int story_id) {
    return step("_ConnectServer_GetPlayerSideStoryState",
                [story_id](API_Vantor2& api) { return api.GetPlayerSideStoryState(story_id); });
}
