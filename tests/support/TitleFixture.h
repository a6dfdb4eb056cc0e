/*
 * Lets tests load the Title scene, press its controls by scene path and read back what a player
 * would see. SetUp starts the server link, takes the runner's dialogs away, fixes the screen and
 * installs a scripted platform. openTitle then loads the scene and stores the manager that
 * menuShown asks later. A test that wants a returning player calls returningDevice first: it logs
 * in, saves the profile and clears the login flag, so the scene opens as in a new process.
 */
#pragma once

// The splash and title scenes as shipped, against the real game server; the runner's messages show
// in the scene's own box.

#include <chrono>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/media/AudioSource.h"
#include "engine/render/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/GameScreen.h"
#include "foundation/MessageBox.h"
#include "foundation/Save_Load.h"
#include "progression/ChapterChoose_UI.h"
#include "tests/support/InputDriver.h"
#include "tests/support/ServerLinkFixture.h"
#include "title/Title_Manager.h"
#include "title/VideoPlayer_Texture.h"

namespace scenario {

class TitleFixture : public ServerLinkFixture {
protected:
    void SetUp() override {
        start(false);
        runner->SetDialogs(nullptr);
        UseGameScreen();
        engine::Application::setPlatform(platform);
    }
    void TearDown() override {
        // The platform is set for the whole process, so it is taken out here and does not carry
        // over into the next test.
        engine::Application::setPlatform(nullptr);
        ServerLinkFixture::TearDown();
    }

    // A device that made its account on an earlier launch and has played the prologue.
    void returningDevice() {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(run([this] { return login(); }), std::optional<bool>(true));
        Player& profile = Common_Valuable::player();
        profile.prologuePlayed = true;
        profile.trailerPlayed = 1;
        ASSERT_TRUE(Save_Load::SavePrefs());
        Common_Valuable::logined = false;  // a new process
    }

    // The frame after the load lets the scene's objects start before the manager is looked up.
    // Without a manager it records a failure and returns null.
    Title_Manager* openTitle() {
        EXPECT_TRUE(engine::SceneManager::LoadScene("Title"));
        harness.stepFrames(1);
        title = Title_Manager::Share();
        EXPECT_NE(title, nullptr);
        return title.get();
    }

    // The box on screen, or none.
    static MessageBox* shownBox() {
        MessageBox* box = MessageBox::Share();
        return box && box->IsOpen() ? box : nullptr;
    }
    static std::string boxText() {
        MessageBox* box = shownBox();
        return box && box->MessageBox_Message ? box->MessageBox_Message->text : std::string();
    }
    static std::string label(engine::Button* button) {
        auto* text = button ? button->gameObject()->GetComponentInChildren<engine::Text>(true) : nullptr;
        return text ? text->text : std::string();
    }
    static std::string text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }
    static bool inScene(std::string_view name) { return engine::SceneManager::GetActiveSceneName() == name; }
    // The reference turns false once the manager is destroyed, so this can be asked after the
    // scene has gone.
    bool menuShown() const { return title && title->MainTitle_Panel && title->MainTitle_Panel->IsOpen(); }

    void tap(std::string_view path) { EXPECT_TRUE(input.click(path)) << path; }

    std::shared_ptr<engine::ScriptedApplicationPlatform> platform =
        std::make_shared<engine::ScriptedApplicationPlatform>();
    support::InputDriver input{harness};
    engine::Ref<Title_Manager> title;
};

}  // namespace scenario
