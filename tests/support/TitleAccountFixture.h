#pragma once

// Two or more devices (data folders of their own) in front of one real game server, on the shipped
// title scene, with the outside-services stand-in signing the outside-account tokens the server
// checks with its public key.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/services/Services.h"
#include "engine/services/SocialLogin.h"
#include "engine/ui/InputField.h"
#include "foundation/PlayerData.h"
#include "tests/support/OutsideStandIn.h"
#include "tests/support/TitleFixture.h"

namespace scenario {

class TitleAccountFixture : public TitleFixture {
protected:
    static constexpr const char* kPassword = "scenario-password";

    void SetUp() override {
        adjustServer = [](server::Settings& s) { support::UseShippedOutsideKeys(s); };
        TitleFixture::SetUp();
        auto settings = support::ShippedOutsideSettings();
        settings.addUser("fb.5501", kPassword);
        // Its tokens are dated by the server's clock, as a provider's and a server's clocks agree.
        outside = std::make_unique<support::OutsideStandIn>(settings, [this] { return clock_.now(); });
        social = std::make_shared<engine::StandInSocialLogin>(engine::StandInSocialLogin::Config{
            engine::StandInSocialLogin::Answer::User, "fb.5501", kPassword, {}, {}});
        engine::Services::setSocialLogin(social);
    }
    void TearDown() override {
        outside.reset();
        TitleFixture::TearDown();
    }

    // Makes `name` the device in hand: its own data folder, nothing of the other device in memory,
    // as a new process on that phone.
    void useDevice(const std::string& name) {
        const std::filesystem::path folder = folder_ / ("device-" + name);
        std::filesystem::create_directories(folder);
        Save_Load::WaitForDisk();
        engine::Application::setPersistentDataPath(folder);
        Game::current.reset();
        LocalPlayerData::personalData.reset();
        Save_Load::savedGame.clear();
        Save_Load::savedMileStone.clear();
        Save_Load::savedCheckpoint.clear();
        Common_Valuable::logined = false;
        Common_Valuable::password.clear();
        Common_Valuable::transfercode.clear();
        Common_Valuable::temp_id.clear();
    }

    // The title of a logged-in device at its main menu.
    void atMainMenu() {
        Common_Valuable::logined = true;
        openTitle();
        ASSERT_TRUE(waitFor([this] { return menuShown() && !runner->busy(); }));
    }

    // A device with its account (made on an earlier launch) at its main menu; its player id.
    int deviceWithAccount(const std::string& name) {
        useDevice(name);
        returningDevice();
        const int id = Common_Valuable::player().player_id;
        atMainMenu();
        return id;
    }

    // A device that has its account, launched again: it logs in, then shows its main menu.
    void relaunchLoggedIn(const std::string& name) {
        useDevice(name);
        ASSERT_EQ(run([this] { return login(); }), std::optional<bool>(true));
        Common_Valuable::logined = false;
        atMainMenu();
    }

    bool idle() const { return !runner->busy() && !Common_Valuable::isconnecting; }
    bool settle() {
        return waitFor([this] { return idle(); });
    }
    void pressBoxOk() {
        ASSERT_NE(shownBox(), nullptr);
        MessageBox* box = shownBox();
        if (box->currentMessageType == MessageBoxType::OK)
            box->MiddleButton_OnClick();
        else
            box->RightButton_OnClick();
    }

    static engine::InputField* field(UGUI_Panel_UI_Control* panel, const char* name) {
        engine::GameObject* child = panel ? panel->gameObject()->FindChild(name) : nullptr;
        return child ? child->GetComponent<engine::InputField>() : nullptr;
    }

    // Every byte the device keeps in its data folder.
    static std::string folderBytes() {
        std::string all;
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(engine::Application::persistentDataPath())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            all.append(std::istreambuf_iterator<char>(in), {});
        }
        return all;
    }

    std::unique_ptr<support::OutsideStandIn> outside;
    std::shared_ptr<engine::StandInSocialLogin> social;
};

}  // namespace scenario
