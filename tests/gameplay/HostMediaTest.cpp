// The gameplay host's sound pool, music, voice and videos, and the story kinds that play them, on
// the engine's sources and video player with clips of known lengths (tests/gameplay/data).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "story/ChatInterfaces.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "tests/support/HostFixture.h"
#include "title/VideoPlayer_Texture.h"

namespace {

// A skip button whose state the tests set by hand through down; the host gets its object as
// chatSkipButton.
class SkipPress : public engine::Behaviour, public ChatSkipPress {
public:
    bool down = false;
    bool Get_DownState() const override { return down; }
    void Set_DownState(bool state) override { down = state; }
};

// Sounds 3, 5, 6, 8: 1 s; sound 7: 2 s. Music 0, 1, 2: 4 s. Voices 7, 12: 1 s. Videos 3: 2 s, 4: 1 s.
// Chapter 7's records 15, 301 and 302 only log; 303 is a malformed voice.
class HostMedia : public BareHostFixture {
public:
    using BareHostFixture::host;

    // Wires up what the host's media code uses: three pooled sources, a looping music source, a
    // voice source, the video player with its panel, and the skip button. All of it is assigned
    // before the first frame, so the objects wake up with their links in place.
    HostMedia() {
        setResourceRoot(testData("gameplay/data"));
        frameTime = 0.02f;  // one physics step a frame
        Common_Valuable::choose_chapter_id = 7;
        Common_Valuable::ISsidestory = false;
        // Ran reads debug lines back from the log, so debug output has to be on. The switch is
        // static, and the destructor turns it off again.
        AltDebug::Debug::Enable = true;
        for (const char* name : {"Sound", "Sound2", "Sound3"})
            host->Sound_AudioSources.emplace_back(Source(name));
        host->Music_AudioSource = Source("Music");
        host->Music_AudioSource->loop = true;
        host->Voice_AudioSource = Source("Voice");
        host->videoPlayer = engine::GameObject::Create("Video")->AddComponent<engine::VideoPlayer>();
        auto* panelObject = engine::GameObject::Create("VideoPanel");
        panel = panelObject->AddComponent<VideoPlayer_Texture>();
        panel->texture = engine::GameObject::Create("Picture", panelObject)->AddComponent<engine::RawImage>();
        auto* skipObject = engine::GameObject::Create("Skip", panelObject);
        skipObject->AddComponent<engine::Image>();
        panel->SkipButton = skipObject->AddComponent<engine::Button>();
        host->VideotexturePanel = panel;
        auto* skipButton = engine::GameObject::Create("ChatSkip");
        skip = skipButton->AddComponent<SkipPress>();
        host->chatSkipButton = skipButton;
        story = engine::GameObject::Create("Story")->AddComponent<GamePlay_StorySceneHandler>();
        stepFrames(1);  // everything awake and started
        // Closed after the start-up frame and followed by a log clear, so each test begins with a
        // closed panel and no start-up lines.
        panel->Close();
        engine::Log::clear();
    }
    ~HostMedia() override { AltDebug::Debug::Enable = false; }

    static engine::AudioSource* Source(const std::string& name) {
        auto* source = engine::GameObject::Create(name)->AddComponent<engine::AudioSource>();
        // Without this a source could start by itself, and isPlaying would no longer show that the
        // host started it.
        source->playOnAwake = false;
        return source;
    }
    // What a source plays: its clip's name, "~" when looping; "-" when silent.
    static std::string Playing(const engine::AudioSource* source) {
        if (!source->isPlaying()) return "-";
        // Looping sound 7 reads "0007~" and a single play "0007". A source playing without a clip
        // reads "?", which makes the comparison fail instead of reading through a null clip.
        return (source->clip ? source->clip->name : std::string("?")) + (source->loop ? "~" : "");
    }
    // One entry per source in pool order, so the text also tells which source was chosen: loop 7
    // followed by one-shot 5 gives "0007~ 0005 -".
    std::string Pool() const {
        std::string out;
        for (const auto& source : host->Sound_AudioSources)
            out += (out.empty() ? "" : " ") + Playing(source.get());
        return out;
    }
    // The saved list of loops, kept apart from the sources. The two can differ: after a stop in a
    // side story the pool is silent and 7 is still listed.
    static std::vector<std::int32_t> Loops() { return state().loopingSoundType; }
    // The records of chapter 7 that ran, in order, read from the interpreter's line for each record.
    static std::vector<std::string> Ran() {
        // The whole line is compared, so record 15 cannot match a longer number that begins with
        // 15. Clearing the log also empties this result.
        constexpr std::string_view kRanMark = "TRIGGER ID IS : ";
        std::vector<std::string> ran;
        for (const auto& line : engine::Log::lines())
            for (const char* id : {"15", "301", "302"})
                if (line.text == std::string(kRanMark) + id) ran.push_back(std::string("r") + id);
        return ran;
    }
    // Passes the content straight to the story's switcher; false means that malformed content
    // ended the trigger.
    bool Kind(int kind, std::string_view content) { return story->HandlerSwitcher(kind, content, -1); }

    VideoPlayer_Texture* panel = nullptr;
    SkipPress* skip = nullptr;
    GamePlay_StorySceneHandler* story = nullptr;
};

using Ids = std::vector<std::string>;
using Loop = std::vector<std::int32_t>;

// A row plays something and gives the expected Pool() and Loops() afterwards; dropped says whether
// the host must log that no source was left.
struct PoolCase {
    const char* name;
    std::function<void(HostMedia&)> play;
    std::string pool;
    Loop loops;
    bool dropped = false;
};

TEST_F(HostMedia, ThePoolSharesItsSourcesByTheRulesOfLoopsOneShotsAndSkipping) {
    auto sounds = [](std::vector<std::pair<int, bool>> list) {
        // Captured by value because the returned function runs later, when its row is played and
        // the parameter is gone.
        return [list](HostMedia& f) {
            for (auto [sound, looping] : list) f.host->Play_Sound(sound, looping);
        };
    };
    const std::vector<PoolCase> cases = {
        {"a source whose sound ran out is free again, first in pool order",
         [](HostMedia& f) {
             // Both sounds last 1 s, so after 1.1 s all three sources are free. Sound 6 must take
             // the first one, not the third that has played nothing yet.
             f.host->Play_Sound(5, false);
             f.host->Play_Sound(3, false);
             f.step(1.1);
             f.host->Play_Sound(6, false);
         },
         "0006 - -",
         {}},
        {"two loops and a busy one-shot: the one-shot gives way",
         sounds({{7, true}, {8, true}, {5, false}, {6, false}}),
         "0007~ 0008~ 0006",
         {7, 8}},
        {"one loop played twice loops once, listed once", sounds({{7, true}, {7, true}}), "0007~ - -", {7}},
        {"every source looping drops the sound",
         sounds({{7, true}, {8, true}, {5, true}, {6, false}}),
         "0007~ 0008~ 0005~",
         {7, 8, 5},
         true},
        {"held skip silences one-shots, not loops",
         [](HostMedia& f) {
             // Sound 5 takes no source while skip is held, so loop 7 gets the first one.
             f.skip->down = true;
             f.host->Play_Sound(5, false);
             f.host->Play_Sound(7, true);
         },
         "0007~ - -",
         {7}},
        {"Stop_Sound(true) stops the loops only, and forgets them",
         [](HostMedia& f) {
             // The loop is in the first source and the one-shot in the second, so the result shows
             // that only the first was stopped.
             f.host->Play_Sound(7, true);
             f.host->Play_Sound(5, false);
             f.host->Stop_Sound(true);
         },
         "- 0005 -",
         {}},
        {"Stop_Sound(true) in a side story keeps the saved loops",
         [](HostMedia& f) {
             f.host->Play_Sound(7, true);
             f.host->Play_Sound(5, false);
             // Set after the loop has started, so 7 is already saved. The source still stops, but
             // the entry stays for the main story.
             Common_Valuable::ISsidestory = true;
             f.host->Stop_Sound(true);
         },
         "- 0005 -",
         {7}},
        {"Stop_Sound(false) stops everything",
         [](HostMedia& f) {
             f.host->Play_Sound(7, true);
             f.host->Play_Sound(5, false);
             f.host->Stop_Sound(false);
         },
         "- - -",
         {}},
    };
    for (const auto& row : cases) {
        // The rows share one host, so each starts with silent sources and cleared state. A loop
        // flag left from the row before could show up as "~" in the next result.
        for (const auto& source : host->Sound_AudioSources) {
            source->Stop();
            source->loop = false;
        }
        state().loopingSoundType.clear();
        Common_Valuable::ISsidestory = false;
        skip->down = false;
        engine::Log::clear();

        row.play(*this);
        EXPECT_EQ(Pool(), row.pool) << row.name;
        EXPECT_EQ(Loops(), row.loops) << row.name;
        // Compared with the expected value both ways: a row that drops nothing must not log the
        // message either.
        EXPECT_EQ(logged("All SE tracks are occupied with sound loop."), row.dropped) << row.name;
    }
}

TEST_F(HostMedia, MusicAndVoicePlayAtTheLiveVolumesAndRestartFromTheirBeginning) {
    // Three different volumes, so a source that took another channel's setting is noticed.
    Common_Valuable::SE_Volume = 0.3f;
    Common_Valuable::BGM_Volume = 0.2f;
    Common_Valuable::VE_Volume = 0.7f;
    host->Play_Sound(5, false);
    EXPECT_FLOAT_EQ(host->Sound_AudioSources[0]->volume, 0.3f);
    Common_Valuable::SE_Volume = 0.4f;
    // Passes the new setting on to the whole pool, including the two sources that have not played
    // anything.
    host->SetSoundEffectTracksVolume();
    for (const auto& source : host->Sound_AudioSources) EXPECT_FLOAT_EQ(source->volume, 0.4f);

    host->Play_Music(1);
    step(1.0);
    EXPECT_EQ(Playing(host->Music_AudioSource.get()), "0001~");
    EXPECT_FLOAT_EQ(host->Music_AudioSource->volume, 0.2f);
    // The music stood at about 1 s of its 4 s. Had the second call been ignored, it would be near
    // 1.1 s after the next step, not below 0.2 s.
    host->Play_Music(1);  // the same music starts over
    step(0.1);
    EXPECT_LT(host->Music_AudioSource->time(), 0.2f);
    host->Play_Music(2);
    EXPECT_EQ(Playing(host->Music_AudioSource.get()), "0002~");
    host->Stop_Music();
    EXPECT_EQ(Playing(host->Music_AudioSource.get()), "-");
    EXPECT_TRUE(logged("STOPPING MUSIC NOW 0002"));

    host->Play_Vocal(7);
    EXPECT_EQ(Playing(host->Voice_AudioSource.get()), "0007");
    EXPECT_FLOAT_EQ(host->Voice_AudioSource->volume, 0.7f);
    step(1.1);
    EXPECT_EQ(Playing(host->Voice_AudioSource.get()), "-") << "the clip's own length";
    // The voice has to be running before skip goes down; the silence below then shows both that 7
    // was stopped and that 12 was not started.
    host->Play_Vocal(7);
    skip->down = true;
    host->Play_Vocal(12);  // skipping stops the voice and starts none
    EXPECT_EQ(Playing(host->Voice_AudioSource.get()), "-");
}

// What must be true after run. The defaults describe silence with no scene music and no record
// run, so a row names only what differs. The fields are filled by position: a row that expects a
// voice must spell out the ones before it.
struct KindCase {
    const char* name;
    std::function<void(HostMedia&)> run;
    std::string pool = "- - -";
    Loop loops = {};
    std::string music = "-";
    std::string sceneMusic = "-1";
    std::string voice = "-";
    Ids ran = {};
};

TEST_F(HostMedia, StoryKindsPlayAndStopOnTheHostsSourcesOnTheVirtualClock) {
    // Puts a loop in the first source and a one-shot in the second, so what remains after a stop
    // tells which of them it reached.
    const auto loopAndShot = [](HostMedia& f) {
        f.host->Play_Sound(7, true);
        f.host->Play_Sound(5, false);
    };
    // In the last row the leading digit of a five-digit id picks the channel and the rest is the
    // number: 10003 is sound 3, 20000 is music 0 and 30012 is voice 12. Music 0 is a real track,
    // so the scene's music becomes "0"; only -1 stands for none.
    const std::vector<KindCase> cases = {
        {"8 with \"\" stops every sound",
         [&](HostMedia& f) {
             loopAndShot(f);
             EXPECT_TRUE(f.Kind(8, ""));
         }},
        {"8 with \"0\" stops the loops; \"0\" again stops nothing more",
         [&](HostMedia& f) {
             loopAndShot(f);
             EXPECT_TRUE(f.Kind(8, "0"));
             EXPECT_TRUE(f.Kind(8, "0"));
         },
         "- 0005 -"},
        {"8 with a number plays it once", [](HostMedia& f) { f.Kind(8, "6"); }, "0006 - -"},
        {"12 loops the sound and saves it", [](HostMedia& f) { f.Kind(12, "7"); }, "0007~ - -", {7}},
        {"9 plays the music and keeps it as the scene's music",
         [](HostMedia& f) { f.Kind(9, "1"); },
         "- - -",
         {},
         "0001~",
         "1"},
        {"9 with \"\" stops the music and keeps -1",
         [](HostMedia& f) {
             // Music 1 is playing and saved first, so both the silence and the -1 must come from
             // the empty content.
             f.Kind(9, "1");
             f.Kind(9, "");
         }},
        {"9 in a side story leaves the scene's music alone",
         [](HostMedia& f) {
             // Music 2 plays, yet the scene's music must still read "-1" from the reset.
             Common_Valuable::ISsidestory = true;
             f.Kind(9, "2");
         },
         "- - -",
         {},
         "0002~"},
        {"10 with 7 plays the voice and fires nothing when it ends",
         [](HostMedia& f) {
             f.Kind(10, "7");
             EXPECT_EQ(Playing(f.host->Voice_AudioSource.get()), "0007");
             f.step(1.5);
         }},
        {"10 with 7_0_15 fires 15 once, when the clip has run out",
         [](HostMedia& f) {
             // The fields are the voice, 0 to wait for its end or 1 to fire at once, and the
             // record. The clip lasts 1 s: nothing has run at 0.9 s, record 15 has run at 1.1 s,
             // and two more seconds show that it does not run again.
             f.Kind(10, "7_0_15");
             f.step(0.9);
             EXPECT_TRUE(Ran().empty());
             EXPECT_EQ(Playing(f.host->Voice_AudioSource.get()), "0007");
             f.step(0.2);
             EXPECT_EQ(Ran(), Ids{"r15"});
             f.step(2.0);
         },
         "- - -",
         {},
         "-",
         "-1",
         "-",
         {"r15"}},
        {"10 with 7_1_15 fires 15 at once",
         [](HostMedia& f) { f.Kind(10, "7_1_15"); },
         "- - -",
         {},
         "-",
         "-1",
         "0007",
         {"r15"}},
        {"10 with 7_0_0 waits for the voice and fires nothing",
         [](HostMedia& f) {
             // A 0 as the last field means no record, so nothing may run although 1.5 s is past
             // the voice's end.
             f.Kind(10, "7_0_0");
             f.step(1.5);
         }},
        {"10 with -1 stops the voice",
         [](HostMedia& f) {
             f.Kind(10, "7");
             f.Kind(10, "-1");
         }},
        {"20 with 3 plays the video and runs no list",
         [](HostMedia& f) {
             f.Kind(20, "3");
             EXPECT_TRUE(f.host->videoPlayer->isPlaying());
             EXPECT_TRUE(f.panel->IsOpen());
             // The video lasts 2 s, so this is just past its end, when the panel has to close
             // without a press.
             f.step(2.1);
             EXPECT_FALSE(f.panel->IsOpen());
         }},
        {"5#6 given directly plays both at once", [](HostMedia& f) { f.story->PlaySoundByDirectID("5#6"); },
         "0005 0006 -"},
        {"-1#5 given directly stops everything, then plays 5",
         [&](HostMedia& f) {
             // The pool holds 7 and 5. The -1 frees both, so the new 5 lands in the first source;
             // without the stop it would have gone to the third.
             loopAndShot(f);
             f.story->PlaySoundByDirectID("-1#5");
         },
         "0005 - -"},
        {"a bad item given directly is skipped, the rest plays",
         [](HostMedia& f) {
             // Only the bad item is lost here, whereas the same x as the content of kind 8 ends
             // the trigger.
             f.story->PlaySoundByDirectID("5#x#6");
             EXPECT_TRUE(f.logged("'x' is not a sound number; skipped"));
         },
         "0005 0006 -"},
        {"music and voice given directly; music -1 stops it",
         [](HostMedia& f) {
             f.story->PlayMusicByDirectID(2);
             f.story->PlayVoiceByDirectID(12);
             EXPECT_EQ(Playing(f.host->Music_AudioSource.get()), "0002~");
             EXPECT_TRUE(f.logged("MUSIC IS PLAY : True"));
             // Stops the music source alone; voice 12 must still be playing when the row is
             // checked.
             f.story->PlayMusicByDirectID(-1);
         },
         "- - -",
         {},
         "-",
         "-1",
         "0012"},
        {"ids 10003, 20000 and 30012 play sound 3, music 0 and voice 12",
         [](HostMedia& f) { f.story->DirectTriggerByID("10003;20000;30012"); },
         "0003 - -",
         {},
         "0000~",
         "0",
         "0012"},
    };
    // All rows run on one host, so sound, music, voice and scene music are reset first. The
    // coroutines are stopped too, because a wait left by one row could fire its record during the
    // next.
    for (const auto& row : cases) {
        host->Stop_Sound(false);
        host->Stop_Music();
        host->StopVoice();
        story->StopAllCoroutines();
        Common_Valuable::ISsidestory = false;
        Common_Valuable::UpdatedSceneMusic() = "-1";
        engine::Log::clear();

        row.run(*this);
        EXPECT_EQ(Pool(), row.pool) << row.name;
        EXPECT_EQ(Loops(), row.loops) << row.name;
        EXPECT_EQ(Playing(host->Music_AudioSource.get()), row.music) << row.name;
        EXPECT_EQ(Common_Valuable::UpdatedSceneMusic(), row.sceneMusic) << row.name;
        EXPECT_EQ(Playing(host->Voice_AudioSource.get()), row.voice) << row.name;
        EXPECT_EQ(Ran(), row.ran) << row.name;
    }
}

TEST_F(HostMedia, MalformedMediaContentsEndTheTriggerAndPlayNothing) {
    // Covers text, trailing letters, a fraction, a missing field and a bad middle field. Kind 10
    // takes one field or three, so 7_0 fails. Empty content is an error for kind 20, although it
    // is a valid stop for kinds 8 and 9.
    const std::vector<std::pair<int, std::string>> malformed = {
        {8, "x"}, {12, "5a"}, {9, "1.5"}, {10, "7_0"}, {10, "7_x_15"}, {20, "x_301"}, {20, ""}};
    for (const auto& [kind, content] : malformed) {
        engine::Log::clear();
        EXPECT_FALSE(Kind(kind, content)) << kind << " " << content;
        EXPECT_TRUE(logged("the trigger ends here")) << kind << " " << content;
        EXPECT_EQ(Pool(), "- - -");
        EXPECT_EQ(Playing(host->Music_AudioSource.get()), "-");
        EXPECT_EQ(Playing(host->Voice_AudioSource.get()), "-");
        EXPECT_FALSE(host->videoPlayer->isPlaying());
    }
    story->DirectTriggerByID("303;301");  // the record's voice has two fields: the list ends there
    // Longer than a 1 s voice, so a record fired late, at a voice's end, would show up as well.
    step(1.5);
    EXPECT_TRUE(Ran().empty());
    EXPECT_EQ(Playing(host->Voice_AudioSource.get()), "-");
}

TEST_F(HostMedia, AVideosListFiresOnceWhetherItEndsOrIsSkippedAndOnlyForThatVideo) {
    host->Play_Video(3, "301");
    stepFrames(1);
    EXPECT_TRUE(panel->texture->enabled());
    EXPECT_EQ(panel->texture->texture, host->videoPlayer->texture()) << "the player's picture is shown";
    // The video's first audio track goes out through the pool's first source, whose volume
    // SetSoundEffectTracksVolume also sets.
    EXPECT_EQ(host->videoPlayer->GetTargetAudioSource(0), host->Sound_AudioSources[0].get());
    // The video lasts 2 s: about 1.5 s in, the list must not have run; 0.6 s later it must have,
    // once. The 2 s after that would reveal a second run.
    step(1.5);
    EXPECT_TRUE(Ran().empty());
    step(0.6);
    EXPECT_EQ(Ran(), Ids{"r301"});
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_FALSE(panel->texture->enabled());
    step(2.0);
    EXPECT_EQ(Ran(), Ids{"r301"});

    host->Play_Video(3, "301");
    stepFrames(2);
    panel->SkipButton->Press();
    stepFrames(1);
    EXPECT_FALSE(host->videoPlayer->isPlaying());
    EXPECT_FALSE(panel->IsOpen());
    // Waits beyond the point where the skipped video would have ended. The skip adds one run of
    // 301, and that later moment must not add another.
    step(3.0);
    EXPECT_EQ(Ran(), (Ids{"r301", "r301"}));

    // Were the list of the earlier video still kept, the end of this one would add a third r301.
    host->Play_Video(4, "");
    step(1.5);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(Ran(), (Ids{"r301", "r301"})) << "a later video without a list fires nothing";
}

TEST_F(HostMedia, MusicPausesDuringAVideoAndGoesOnAfterItWhileSoundsDoNotComeBack) {
    host->Play_Music(1);
    step(0.5);
    host->Play_Sound(7, true);
    host->Play_Sound(5, false);
    host->Play_Video(4, "");
    EXPECT_FALSE(host->Music_AudioSource->isPlaying());
    EXPECT_EQ(Pool(), "- - -");
    EXPECT_TRUE(Loops().empty()) << "the video forgets the saved loops";
    step(0.5);
    EXPECT_TRUE(panel->IsOpen());
    step(0.6);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(Playing(host->Music_AudioSource.get()), "0001~");
    // The music stood at 0.5 s when the 1 s video began and has run for about 0.1 s since. Had it
    // played on underneath, it would now be near 1.6 s.
    EXPECT_NEAR(host->Music_AudioSource->time(), 0.5f, 0.1f) << "resumed where it paused";
    EXPECT_EQ(Pool(), "- - -");
}

TEST_F(HostMedia, AnEndingActionRunsOnceAndTheNextVideoFiresItsList) {
    int ran = 0;
    host->PlayEnding_Video(4, [&ran] { ++ran; });
    step(1.1);
    EXPECT_EQ(ran, 1);
    // If the mark stayed set, the next video could be treated as an ending and run the old action
    // instead of list 302.
    EXPECT_FALSE(panel->forEnding);
    host->Play_Video(3, "302");
    step(2.1);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Ran(), Ids{"r302"});
}

// A number without a clip would leave the panel waiting for an end that never comes.
TEST_F(HostMedia, AVideoWithoutAClipEndsAtOnceLikeAVideoThatEnded) {
    // Music and a loop are running beforehand, to show that the missing clip has the same side
    // effects as a real video: the loop is stopped and the music plays on.
    host->Play_Music(1);
    step(0.2);
    host->Play_Sound(7, true);
    host->Play_Video(9, "301");
    stepFrames(1);
    EXPECT_TRUE(logged("video 9 has no clip; it ends at once"));
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(Ran(), Ids{"r301"});
    EXPECT_EQ(Pool(), "- - -");
    EXPECT_EQ(Playing(host->Music_AudioSource.get()), "0001~") << "not left paused";

    int ran = 0;
    // The ending's action takes the same way out: it runs once, and list 301 from the call before
    // does not run again.
    host->PlayEnding_Video(9, [&ran] { ++ran; });
    step(1.0);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(Ran(), Ids{"r301"});
}

}  // namespace
