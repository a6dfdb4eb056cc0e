#include <memory>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "engine/services/Services.h"
#include "engine/services/SocialLogin.h"
#include "foundation/Common_Valuable.h"
#include "foundation/PlayerData.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/RequestParams.h"
#include "net/protocol/records/dbConfigGame.h"

namespace {

using requestparams::Int;
using requestparams::Join;
using requestparams::SafeText;

PlayerData* playerData() {
    auto* data = PlayerData::Share();
    if (!data) engine::Log::error("no PlayerData to take the player row");
    return data;
}

// Login type, the outside user's id, and the provider's access token that proves the user.
std::string OutsideAccountParams(int logintype, std::string_view login_id) {
    constexpr std::size_t kTokenCap = 640;  // the provider's signed token, for ids up to 128 characters
    return Join({Int(logintype), SafeText(login_id, 128),
                 SafeText(engine::Services::socialLogin().accessToken(), kTokenCap)});
}

}  // namespace

engine::Routine API_Vantor2::Login_NewVersion(std::string Devicename) {
    // Parameters: the device model, then this device's secret ("" before it has an account).
    RequestSpec call{APIRequestFunc::NewVersion_Login,
                     Join({SafeText(Devicename), SafeText(Common_Valuable::player().deviceSecret)})};
    call.logRequest = true;
    call.logFailure = true;
    // Only the login that makes the account carries its token (see _ConnectServer_Login_NewVersion).
    call.tokened = Common_Valuable::player().player_id == -1;
    call.apply = [this](std::string_view data) {
        // Player row & configuration & session password & port [& device secret of a new account]
        const auto parts = textfields::Split(data, '&');
        if (parts.size() < 4) return false;
        const auto port = textfields::ReadInt(parts[3]);
        auto* account = playerData();
        if (!port || !account) return false;
        // A new account without its secret could never log in again: keep nothing of it.
        const bool newDevice = Common_Valuable::player().player_id == -1;
        if (newDevice && (parts.size() < 5 || parts[4].empty())) return false;
        // The first change; a row that does not read leaves everything as it was.
        if (!account->Parse_PlayerData(parts[0])) return false;
        Common_Valuable::logined = true;
        if (newDevice) {
            Common_Valuable::player().deviceSecret = std::string(parts[4]);
            Common_Valuable::player().accountRequestToken.clear();  // written with the secret
            account->Save_ServerPlayerInformationState();
        }
        Common_Valuable::dbConfigGame = std::make_shared<dbConfigGame>(dbConfigGame::Parse(parts[1]));
        Common_Valuable::password = std::string(parts[2]);
        SetupPort(*port);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::UpdatePassword() {
    RequestSpec call{APIRequestFunc::UpdateRandomPassword, ""};
    call.apply = [](std::string_view data) {
        Common_Valuable::password = std::string(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::UpdateLastloginDevice(std::string DeviceName) {
    return Request({APIRequestFunc::UpdateLastLoginDevice, SafeText(DeviceName)});
}

engine::Routine API_Vantor2::TransferAccount(int inputip, std::string inputtransfercode) {
    RequestSpec call{APIRequestFunc::TransferAccount, Join({Int(inputip), SafeText(inputtransfercode)})};
    // The taken-over account's new device secret & a session for it. Kept until the device switches
    // to that account (the player information request for it), so nothing is written yet.
    call.apply = [this, inputip](std::string_view data) {
        const auto parts = textfields::Split(data, '&');
        if (parts.size() < 2 || parts[0].empty()) return false;
        takenOver_ = TakenOver{inputip, std::string(parts[0]), std::string(parts[1])};
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::PlayerThirdPartyLogin_GetRecord(int logintype, std::string login_id) {
    RequestSpec call{APIRequestFunc::PlayerThirdPartyLoginRecord, OutsideAccountParams(logintype, login_id)};
    // "-1", or the bound player;the binding's stamp[;a one-time claim on that player's account]
    call.apply = [this](std::string_view data) {
        const auto fields = textfields::Split(data, ';');
        if (fields.size() > 3 || (fields.size() > 1 && !textfields::ReadInt(fields[0]))) return false;
        outsideClaim_.reset();
        if (fields.size() == 3) {
            if (fields[2].empty()) return false;
            outsideClaim_ = OutsideClaim{*textfields::ReadInt(fields[0]), std::string(fields[2])};
            Common_Valuable::temp_id = std::string(fields[0]) + ";" + std::string(fields[1]);
        } else {
            Common_Valuable::temp_id = std::string(data);
        }
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::PlayerThirdPartyLogin_InsertRecord(int logintype, std::string login_id) {
    return Request({APIRequestFunc::PlayerThirdPartyLoginInsert, OutsideAccountParams(logintype, login_id)});
}

engine::Routine API_Vantor2::PlayerThirdPartyLogin_UpdateRecord(int logintype, std::string login_id) {
    return Request({APIRequestFunc::PlayerThirdPartyLoginUpdate, OutsideAccountParams(logintype, login_id)});
}

engine::Routine API_Vantor2::ClaimOutsideAccount(int player_id) {
    // Without a claim for that player the transfer is sent with no code and refused.
    const bool held = outsideClaim_ && outsideClaim_->playerId == player_id;
    return TransferAccount(player_id, held ? outsideClaim_->code : std::string());
}

engine::Routine API_Vantor2::Get_Ply_info(int ply_id) {
    const int asked = ply_id == -1 ? Common_Valuable::player().player_id : ply_id;
    RequestSpec call{APIRequestFunc::Get_ply_info, Int(asked)};
    // The account just taken over is asked for with its own session, not this device's old one.
    const bool takenOver = ply_id != -1 && takenOver_ && takenOver_->playerId == ply_id;
    if (takenOver) call.verify = verifyStringFor(takenOver_->playerId, takenOver_->password);
    call.apply = [this, ply_id](std::string_view data) {
        auto* account = playerData();
        if (!account || !account->Parse_PlayerData(data)) return false;
        if (ply_id != -1) {
            // The device now plays as that account.
            if (takenOver_ && takenOver_->playerId == account->player_id) {
                Common_Valuable::player().deviceSecret = takenOver_->deviceSecret;
                Common_Valuable::password = takenOver_->password;
                takenOver_.reset();
            }
            account->Save_ServerPlayerInformationState();
        }
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetConfig_Game() {
    RequestSpec call{APIRequestFunc::Get_Config_Game, ""};
    call.apply = [](std::string_view data) {
        Common_Valuable::dbConfigGame = std::make_shared<dbConfigGame>(dbConfigGame::Parse(data));
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GenTransferCode() {
    RequestSpec call{APIRequestFunc::GenTransferCode, ""};
    call.apply = [](std::string_view data) {
        Common_Valuable::transfercode = std::string(data);
        return true;
    };
    return Request(std::move(call));
}
