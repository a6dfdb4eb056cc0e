/*
 * Loads the title scene with a scripted platform and a fixed English setup, and leaves it at the
 * point where it waits for a tap. The settings are written before the scene loads, so the title
 * finds them at its start. Derived tests then put a story record on the account, tap objects by
 * path and read the message box as plain text.
 */
#pragma once

// The shipped title scene, offline, waiting for its tap: for the collection's panels, whose server
// records the tests put in place.
#include <memory>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/GameScreen.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InputDriver.h"
#include "title/Title_Manager.h"

class TitleSceneFixture : public support::EngineFixture {
protected:
    void SetUp() override {
        engine::Application::setPlatform(platform);
        UseGameScreen();
        // Runs ahead of the assignments below, so that they are made on statics that are already
        // initialised.
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        Common_Valuable::player().trailerPlayed = 1;  // the title waits for its tap, asking nothing
        ASSERT_TRUE(engine::SceneManager::LoadScene("Title"));
        stepFrames(1);
        title = Title_Manager::Share();
        ASSERT_NE(title, nullptr);
    }
    // The platform is registered globally, so it is taken out again and the next test does not
    // inherit this one's.
    void TearDown() override { engine::Application::setPlatform(nullptr); }

    // The story record's last cleared branch, as the story-state request leaves it.
    static void storyRecord(int cleared, int unlocked = 0) {
        // The account must already exist. A failed assertion leaves only this helper, and the
        // calling test runs on.
        PlayerData* account = PlayerData::Share();
        ASSERT_NE(account, nullptr);
        dbPlayerStoryRecord record;
        record.CurrentChapter_ID = cleared;
        record.UnlockChapter_ID = unlocked;
        account->playercurrentstoryrecord = record;
    }

    static std::string boxText() {
        MessageBox* box = MessageBox::Share();
        // An empty result covers a missing box, a closed box, a box without a message field and an
        // open box with an empty message alike.
        return box && box->IsOpen() && box->MessageBox_Message ? box->MessageBox_Message->text
                                                               : std::string();
    }
    static std::string text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }
    void tap(std::string_view path) { EXPECT_TRUE(input.click(path)) << path; }

    std::shared_ptr<engine::ScriptedApplicationPlatform> platform =
        std::make_shared<engine::ScriptedApplicationPlatform>();
    support::InputDriver input{*this};
    Title_Manager* title = nullptr;
};
