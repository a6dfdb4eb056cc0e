// Branch 11 of the demo chapter in the gameplay scene "Main": its sounds, music and voices on the
// scene's own sources, through a restore from the saved files.
#include <gtest/gtest.h>

#include <string>

#include "engine/SceneManager.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "foundation/Save_Load.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryTriggerType.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"
#include "title/VideoPlayer_Texture.h"

namespace {

class ChapterMediaScenarioTest : public MainSceneFixture {
protected:
    // The pool's sources that play `clip`, and how many of them loop.
    int Playing(const std::string& clip, bool looping) const {
        int count = 0;
        for (const auto& source : host->Sound_AudioSources)
            if (source->isPlaying() && source->clip && source->clip->name == clip && source->loop == looping)
                ++count;
        return count;
    }
    static std::string Clip(const engine::AudioSource* source) {
        return source->isPlaying() && source->clip ? source->clip->name : "-";
    }
    // Waits for the line to be typed out, then taps for the next.
    void Advance() {
        stepFrames(1);
        Chat_UI* box = Chat::Share()->chat_ui.get();
        ASSERT_TRUE(runUntil([box] { return !box->showing && !box->showing_effect; }, 30));
        Chat::Share()->Chat_Message_onClick();
    }
};

TEST_F(ChapterMediaScenarioTest, ASavedLoopingSoundLoopsOnceAndIsListedOnceAfterARestore) {
    Enter(11);
    stepFrames(2);
    // Part 1's first line: the hallway's rain loop and the caretaker's music.
    EXPECT_EQ(Playing("0006", true), 1);
    EXPECT_EQ(state().loopingSoundType, (std::vector<std::int32_t>{6}));
    EXPECT_EQ(Clip(host->Music_AudioSource.get()), "0002");
    ASSERT_EQ(host->Sound_AudioSources.size(), 3u);

    engine().setApplicationFocus(false);
    Game::current.reset();
    Save_Load::savedGame.clear();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Main"));
    stepFrames(2);
    host = GamePlay_Manager::Share();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(logged("LOAD SAVED DATA"));
    // Restarted from the list, and again by the resumed line: still one loop, one entry.
    EXPECT_EQ(Playing("0006", true), 1);
    EXPECT_EQ(state().loopingSoundType, (std::vector<std::int32_t>{6}));
    EXPECT_FALSE(host->isLoadingLoopEffect);

    // The door of 2B closes behind the player: the loop stops and is forgotten.
    Chat::Share()->set_chat_part(1, 3);
    Advance();
    EXPECT_EQ(Playing("0006", true), 0);
    EXPECT_TRUE(state().loopingSoundType.empty());
    EXPECT_EQ(Playing("0003", false), 1) << "the line's before-sound";
}

// The caretaker's call of branch 12 rings while the game is put away: restored, the reopened call
// and the saved loop are one ring, listed once, however often it is restored.
TEST_F(ChapterMediaScenarioTest, ACallRingingAtARestoreRingsOnce) {
    Enter(12);
    GamePlay_StorySceneHandler::Share()->HandlerSwitcher(
        static_cast<int>(StoryTriggerType::OrganPanelOnOffSwitch02), "5;0", -1);
    stepFrames(2);
    ASSERT_EQ(Playing("0043", true), 1);
    ASSERT_EQ(state().loopingSoundType, (std::vector<std::int32_t>{43}));
    for (int restore = 1; restore <= 2; ++restore) {
        SCOPED_TRACE("restore " + std::to_string(restore));
        engine().setApplicationFocus(false);
        engine().setApplicationPause(true);
        RestoreFromTheFiles();
        stepFrames(2);
        ASSERT_TRUE(host->current_chapter()->organPanels.at(5)->IsOpen());
        EXPECT_EQ(Playing("0043", true), 1);
        EXPECT_EQ(state().loopingSoundType, (std::vector<std::int32_t>{43}));
    }
}

TEST_F(ChapterMediaScenarioTest, ALinesSoundsAndVoicesPlayOnTheHostsSources) {
    Enter(11);
    // Part 9: line 2's after-sound 5, then line 3's before-sound 3.
    Chat::Share()->set_chat_part(1, 9);
    Advance();
    Advance();
    Advance();
    stepFrames(1);
    ASSERT_EQ(state().current_chatdata, "1;9;3");
    EXPECT_EQ(Playing("0005", false), 1);
    EXPECT_EQ(Playing("0003", false), 1);

    // Part 7: voices follow the voice mode.
    state().voiceMode = false;
    Chat::Share()->set_chat_part(1, 7);
    Advance();  // line 1
    stepFrames(1);
    ASSERT_EQ(state().current_chatdata, "1;7;1");
    EXPECT_EQ(Clip(host->Voice_AudioSource.get()), "-") << "no before-voice without voice mode";
    Advance();  // line 2
    EXPECT_EQ(Clip(host->Voice_AudioSource.get()), "-");
    Advance();  // line 3: line 2's after-voice plays in either mode
    stepFrames(1);
    ASSERT_EQ(state().current_chatdata, "1;7;3");
    EXPECT_EQ(Clip(host->Voice_AudioSource.get()), "0001");

    state().voiceMode = true;
    Chat::Share()->set_chat_part(1, 7);
    Advance();
    stepFrames(1);
    ASSERT_EQ(state().current_chatdata, "1;7;1");
    EXPECT_EQ(Clip(host->Voice_AudioSource.get()), "0002") << "the before-voice in voice mode";
}

// The scene's video panel lies over the dialogue and takes the player's tap on its skip button.
TEST_F(ChapterMediaScenarioTest, TheScenesVideoPanelIsSkippedByATapAndRunsItsList) {
    Enter(11);
    support::InputDriver input{*this};
    stepFrames(2);
    ASSERT_TRUE(host->Music_AudioSource->isPlaying());
    host->Play_Video(3, "1198");
    stepFrames(2);
    EXPECT_TRUE(host->VideotexturePanel->IsOpen());
    EXPECT_FALSE(host->Music_AudioSource->isPlaying()) << "paused for the video";
    EXPECT_FALSE(input.click("Canvas/Dialogue")) << "the video covers the dialogue";
    ASSERT_TRUE(input.click("Canvas/VideoPanel/SkipButton"));
    stepFrames(1);
    EXPECT_FALSE(host->VideotexturePanel->IsOpen());
    EXPECT_FALSE(host->videoPlayer->isPlaying());
    // Its list stopped the music the video had paused.
    EXPECT_FALSE(host->Music_AudioSource->isPlaying());
    EXPECT_EQ(Common_Valuable::UpdatedSceneMusic(), "-1");
}

// A voice (record 1120: voice 3, then 1105 lights the hint bulb) and a video (3, then 1198 stops the
// music) whose follow-ups wait in the play state: a game stopped before their end runs them on
// restore, once; played to the end they run once and are no longer kept.
TEST_F(ChapterMediaScenarioTest, AVoicesAndAVideosFollowUpsRunOnceAlsoWhenStoppedBeforeTheirEnd) {
    Enter(11);
    stepFrames(2);
    state().isAdsBulbOn = false;
    GamePlay_StorySceneHandler::Share()->DirectTriggerByID("1120");
    host->Play_Video(3, "1198");
    stepFrames(2);
    ASSERT_TRUE(host->IsVoicePlaying());
    EXPECT_EQ(state().pendingTriggerLists, (std::vector<std::string>{"1105", "1198"}));
    EXPECT_FALSE(state().isAdsBulbOn);

    engine().setApplicationFocus(false);
    RestoreFromTheFiles();
    stepFrames(2);
    EXPECT_TRUE(state().isAdsBulbOn);
    EXPECT_EQ(Common_Valuable::UpdatedSceneMusic(), "-1");
    EXPECT_FALSE(host->VideotexturePanel->IsOpen()) << "the video is not played again";

    state().isAdsBulbOn = false;
    GamePlay_StorySceneHandler::Share()->DirectTriggerByID("1120");
    stepFrames(2);
    ASSERT_TRUE(runUntil([this] { return !host->IsVoicePlaying(); }, 30));
    stepFrames(2);
    EXPECT_TRUE(state().isAdsBulbOn);
    EXPECT_TRUE(state().pendingTriggerLists.empty());
}

}  // namespace
