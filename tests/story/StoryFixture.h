#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "tests/support/EngineFixture.h"

// A gameplay scene with nothing but the story interpreter, playing chapter 7 of the test data: its
// records all have kinds that only log, so the log shows which ids ran, in order.
class StoryFixture : public support::EngineFixture {
protected:
    void SetUp() override {
        setResourceRoot(testData("story/data"));
        frameTime = 0.25f;  // a whole number of frames per second
        Common_Valuable::choose_chapter_id = 7;
        AltDebug::Debug::Enable = true;
        story = engine::GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
        engine::Log::clear();
    }
    void TearDown() override { AltDebug::Debug::Enable = false; }

    // The contents of the records that ran so far ("r5" for id 5), in order.
    static std::vector<std::string> Ran() {
        std::vector<std::string> ran;
        for (const auto& line : engine::Log::lines()) {
            const auto at = line.text.find("content '");
            if (at == std::string::npos) continue;
            const auto start = at + 9;
            ran.push_back(line.text.substr(start, line.text.find('\'', start) - start));
        }
        return ran;
    }

    GamePlay_StorySceneHandler* story = nullptr;
};
