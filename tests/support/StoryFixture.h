#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "tests/support/EngineFixture.h"

// A gameplay scene with nothing but the story interpreter, playing chapter 7 of the test data.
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

    // The records that ran so far ("r5" for id 5), in order, read from the interpreter's own line for
    // each record id it runs, whatever the record's kind does; an id without a record is taken back.
    static std::vector<std::string> Ran() {
        constexpr std::string_view kRanMark = "TRIGGER ID IS : ";
        constexpr std::string_view kMissingMark = "SceneHandlerData == null";
        std::vector<std::string> ran;
        for (const auto& line : engine::Log::lines()) {
            if (line.text.rfind(kRanMark, 0) == 0)
                ran.push_back("r" + line.text.substr(kRanMark.size()));
            else if (line.text.rfind(kMissingMark, 0) == 0 && !ran.empty())
                ran.pop_back();
        }
        return ran;
    }

    GamePlay_StorySceneHandler* story = nullptr;
};
