#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Save_Load.h"
#include "gameplay/GamePlay_Manager.h"
#include "story/ChapterSceneGroup.h"
#include "story/StoryTriggerType.h"
#include "story/scene/AnimationPanel.h"
#include "story/scene/OrganPanel.h"
#include "tests/support/StoryFixture.h"

namespace panels_test {

// A cut-scene of two parts of a second each; the counter moves on when a part starts and wraps
// after the last. Parts it does not know end at once.
class TwoPartPanel : public AnimationPanel {
public:
    engine::Routine PlayFull() override {
        const int part = animationPart;
        if (part != 1 && part != 2) co_return;
        animationPart = part == 2 ? 1 : 2;
        started.push_back(part);
        co_await engine::WaitForSeconds(1);
        ended.push_back(part);
    }
    void SetPart(int part) { animationPart = part; }
    std::vector<int> started, ended;
};

// A puzzle that counts its openings and its story actions.
class CountingPuzzle : public OrganPanel {
public:
    void Show() override { ++shows; }
    void StartOrganAction() override { ++actions; }
    int shows = 0;
    int actions = 0;
};

// The story interpreter on chapter 7 of the story test data (its records only log their content),
// a gameplay host that never starts, and a chapter holding two cut-scenes and two puzzles, all of
// them inactive until opened.
class PanelFixture : public StoryFixture {
protected:
    void SetUp() override {
        StoryFixture::SetUp();
        Common_Valuable::EnsureStaticInit();
        Common_Valuable::ISsidestory = false;
        Game::current = Game();  // every test starts from a new game's play state
        Save_Load::savedGame.clear();
        auto* hostObject = engine::GameObject::Create("GamePlay");
        host = hostObject->AddComponent<GamePlay_Manager>();
        host->setEnabled(false);  // found through Share, but never enters a chapter
        auto* root = engine::GameObject::Create("Chapter");
        chapter = root->AddComponent<ChapterSceneGroup>();
        for (int i = 0; i < 2; ++i) {
            cutscenes.push_back(Child<TwoPartPanel>(*root, "Cutscene" + std::to_string(i)));
            chapter->animationPanels.emplace_back(cutscenes.back());
            puzzles.push_back(Child<CountingPuzzle>(*root, "Puzzle" + std::to_string(i)));
            chapter->organPanels.emplace_back(puzzles.back());
        }
        host->current_chapter_ = chapter;
        ASSERT_EQ(GamePlay_Manager::Share(), host);
        Save_Load::Save();
        engine::Log::clear();
    }
    void TearDown() override {
        Common_Valuable::ISsidestory = false;
        Common_Valuable::choose_sidestoryid = 0;
        StoryFixture::TearDown();
    }

    template <class Panel>
    static Panel* Child(engine::GameObject& root, const std::string& name) {
        auto* object = engine::GameObject::Create(name);
        object->transform()->SetParent(root.transform(), false);
        object->SetActive(false);
        return object->AddComponent<Panel>();
    }

    void run(StoryTriggerType kind, std::string_view content) {
        story->HandlerSwitcher(static_cast<std::int32_t>(kind), content, -1);
    }
    static Player_Current_GameplayState& state() { return Common_Valuable::ply_cur_GPState(); }
    // The play state as the main save file holds it.
    static Player_Current_GameplayState saved() {
        Save_Load::Load();
        return Save_Load::savedGame.front().ply_cur_plystate;
    }

    GamePlay_Manager* host = nullptr;
    ChapterSceneGroup* chapter = nullptr;
    std::vector<TwoPartPanel*> cutscenes;
    std::vector<CountingPuzzle*> puzzles;
};

}  // namespace panels_test
