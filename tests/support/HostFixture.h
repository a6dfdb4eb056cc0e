#pragma once

#include <filesystem>
#include <string>

#include "autoplay/BranchChoice.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Template.h"
#include "engine/render/Screen.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/LocalPlayerData.h"
#include "foundation/Save_Load.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterPlayLinks.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/scene/OrganPanel.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/SharedState.h"

// The gameplay host alone, not yet started (no frame stepped), with English texts: for the bag and
// the panel slot.
class BareHostFixture : public support::EngineFixture {
protected:
    BareHostFixture() {
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        host = engine::GameObject::Create("GamePlay")->AddComponent<GamePlay_Manager>();
    }
    ~BareHostFixture() override { ChapterPlayLinks::Reset(); }

    static Player_Current_GameplayState& state() { return Common_Valuable::ply_cur_GPState(); }

    GamePlay_Manager* host = nullptr;
};

// The gameplay scene "Main" loaded on a chosen branch of the demo story, its first frame stepped.
class MainSceneFixture : public support::EngineFixture {
protected:
    MainSceneFixture() {
        engine::Screen::setResolution(1920, 1080);
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::choose_Lan = Language::en;
        Common_Valuable::ply_op_set().ply_set_Language = Language::en;
        frameTime = 1.0f / 30.0f;
        AltDebug::Debug::Enable = true;  // the host's progress lines
    }
    ~MainSceneFixture() override {
        AltDebug::Debug::Enable = false;
        ChapterPlayLinks::Reset();
    }

    // Chooses the branch as the title would, loads "Main" and steps its first frame.
    void Enter(int branch) {
        std::string error;
        ASSERT_TRUE(BranchChoice::Choose(branch, error)) << error;
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        stepFrames(1);
        host = GamePlay_Manager::Share();
        ASSERT_NE(host, nullptr);
    }

    // Drops the world (the running game and the store's lists forgotten), loads "Main" again and
    // takes its new host, which restores from the files alone.
    void RestoreFromTheFiles() {
        Game::current.reset();
        Save_Load::savedGame.clear();
        const engine::Ref<GamePlay_Manager> before(host);
        ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
        stepFrames(1);
        GamePlay_Manager* restored = GamePlay_Manager::Share();
        ASSERT_NE(restored, nullptr);
        // The old host is gone (its memory may serve the new one, so addresses prove nothing).
        ASSERT_FALSE(before);
        host = restored;
    }

    static Player_Current_GameplayState& state() { return Common_Valuable::ply_cur_GPState(); }

    // A first run on this device in `language`: no files, nothing in memory, before Enter.
    void NewGame(Language language = Language::en) {
        support::ResetSharedState();
        for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
            std::filesystem::remove_all(entry.path());
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::choose_Lan = language;
        Common_Valuable::ply_op_set().ply_set_Language = language;
        AltDebug::Debug::Enable = true;
    }

    // A copy of the template at `path` beside the chapter's puzzles; its component `Part`, before
    // its first frame.
    template <class Part>
    Part* PlaceBesideThePuzzles(const std::string& path) {
        const auto source = engine::Template::Load(path);
        if (!source) return nullptr;
        engine::GameObject* holder = host->current_chapter()->organPanels.at(0)->gameObject()->parent();
        engine::GameObject* object = engine::Instantiate(*source, holder);
        return object ? object->GetComponent<Part>() : nullptr;
    }

    // Reads the running chat to its end, a line at a time, as a slow reader taps.
    void readChat() {
        Chat* chat = Chat::Share();
        for (int line = 0; line < 20 && chat->Click_Chat; ++line) {
            stepFrames(90);
            chat->Chat_Message_onClick();
        }
        stepFrames(30);
        ASSERT_FALSE(chat->Click_Chat);
    }

    GamePlay_Manager* host = nullptr;
};
