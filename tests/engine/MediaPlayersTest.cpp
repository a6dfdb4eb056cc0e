/*
 * Drives the audio, video, animator, legacy animation and particle players through simulated time
 * and checks when they count as playing, finished or in a given state. Clips are either built in
 * memory or written to a temporary resource folder and loaded by path. Step lengths land clearly
 * before or after an expected end, so the frame length does not decide the outcome. The last test
 * builds objects from a JSON template and clones them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/media/Animation.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "tests/engine/ResourcesTestFiles.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Gives the clip a length and no samples, which is enough for tests that look at timing alone.
std::shared_ptr<AudioClip> clipOf(float seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->length = seconds;
    return clip;
}

class MediaPlayers : public support::EngineFixture {
protected:
    template <class T>
    T* make(const char* name) {
        return GameObject::Create(name)->AddComponent<T>();
    }
    // Files written here are loaded by their path without the extensions: "Video/0003.video.json"
    // becomes "Video/0003".
    engine_test::ResourceFolder resources;
};

TEST_F(MediaPlayers, AudioStopsAfterItsLengthUnlessLooping) {
    auto* once = make<AudioSource>("Sound");
    auto* loop = make<AudioSource>("Music");
    once->clip = loop->clip = clipOf(1.0f);
    loop->loop = true;
    once->Play();
    loop->Play();
    step(0.9);
    EXPECT_TRUE(once->isPlaying());
    // Total 1.1 s, past the 1.0 s clip; the looping source must outlast many such lengths.
    step(0.2);
    EXPECT_FALSE(once->isPlaying());
    step(10);
    EXPECT_TRUE(loop->isPlaying());

    Time::setTimeScale(0);  // audio runs on real time
    once->Play();
    step(1.1);
    EXPECT_FALSE(once->isPlaying());
}

TEST_F(MediaPlayers, AudioDelayPauseAndMissingClip) {
    auto* source = make<AudioSource>("Voice");
    source->Play();
    EXPECT_FALSE(source->isPlaying()) << "no clip: silent and not playing";
    source->clip = clipOf(0.5f);
    // The delay uses up 0.01 of the following 0.3 s, so playback pauses at 0.29 s. The 5 s spent
    // paused add nothing, and the remaining 0.21 s end within the last step.
    source->PlayDelayed(0.01f);
    EXPECT_TRUE(source->isPlaying()) << "counts as playing while it waits";
    step(0.3);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    step(5);
    source->UnPause();
    EXPECT_NEAR(source->time(), 0.29f, 0.02f);
    step(0.3);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MediaPlayers, VideoReportsItsEndOnce) {
    resources.write("Video/0003.video.json", R"({"length": 2.0, "width": 64, "height": 36})");
    auto* player = make<VideoPlayer>("Video");
    auto* sound = make<AudioSource>("Sound");
    player->clip = Resources::Load<VideoClip>("Video/0003");
    player->SetTargetAudioSource(0, sound);
    int ends = 0;
    player->loopPointReached.AddListener([&](VideoPlayer&) { ++ends; });
    player->Play();
    ASSERT_NE(player->texture(), nullptr);
    EXPECT_EQ(player->texture()->width(), 64);
    step(1.9);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(ends, 0);
    // The clip ends at 2.0 s, and the 2.9 s after that must not report the end again.
    step(3);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->GetTargetAudioSource(0), sound);

    player->isLooping = true;
    player->Play();
    // Starts again from the beginning and passes the end at 2 and 4 s, which adds two reports to
    // the first.
    step(4.1);
    EXPECT_EQ(ends, 3) << "a looping video reports each pass";

    player->isLooping = false;
    player->clip = nullptr;
    player->Play();
    step(5);
    EXPECT_EQ(ends, 3) << "without a clip nothing plays and nothing ends";
}

TEST_F(MediaPlayers, AnimatorTriggerMovesToItsStateAndIsUsedUp) {
    // The door opens on the trigger unless locked, moves from Opening to Open by itself after one
    // full length, and returns to Closed from any state once locked.
    resources.write("Anim/door.controller.json", R"({
        "defaultState": "Closed",
        "parameters": [ {"name": "open", "type": "trigger"}, {"name": "locked", "type": "bool"} ],
        "states": [ {"name": "Closed", "length": 1, "loop": true}, {"name": "Opening", "length": 0.5},
                    {"name": "Open", "length": 1, "loop": true} ],
        "transitions": [ {"from": "Closed", "to": "Opening", "conditions": [ {"parameter": "open"},
                                                                            {"parameter": "locked", "mode": "ifNot"} ]},
                         {"from": "Opening", "to": "Open", "exitTime": 1.0},
                         {"from": "Any", "to": "Closed", "conditions": [ {"parameter": "locked"} ]} ] })");
    auto* animator = make<Animator>("Door");
    animator->setController(Resources::Load<AnimatorController>("Anim/door"));
    ASSERT_NE(animator->runtimeAnimatorController(), nullptr);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Closed"));

    animator->SetTrigger("open");
    // Setting a parameter does not change the state by itself; the transition is taken when a
    // frame runs.
    stepFrames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Opening"));
    EXPECT_FALSE(animator->GetBool("open")) << "the trigger was used";
    step(0.25);
    // 0.25 s of a 0.5 s state is half of it; the tolerance leaves room for the frame that entered
    // the state.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 0.05f);
    // Now 0.55 s in total, beyond the exit time of one whole length, and that transition has no
    // other condition.
    step(0.3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Open"));

    animator->SetBool("locked", true);
    stepFrames(1);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Closed"));
    animator->SetTrigger("open");
    stepFrames(3);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Closed"))
        << "the lock holds the trigger back";

    animator->speed = 0;
    animator->Play("Opening");
    // With the lock off, the transition from any state no longer applies, so the speed alone keeps
    // the animator in Opening. At normal speed the 2 s would run well past its 0.5 s.
    animator->SetBool("locked", false);
    step(2);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Opening")) << "speed 0 freezes it";
    animator->SetTrigger("nope");
    EXPECT_TRUE(support::EngineHarness::logged("animator parameter does not exist: nope"));
}

TEST_F(MediaPlayers, AnAnimatorWithAStatelessControllerStaysInNoState) {
    auto* animator = make<Animator>("Empty");
    // With no state to enter, the state info must still be readable, with zero length and an empty
    // name.
    animator->setController(std::make_shared<AnimatorController>());
    step(0.5f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).name.empty());
}

TEST_F(MediaPlayers, LegacyClipsAndParticlesRunOnGameTime) {
    auto* animation = make<Animation>("Flash");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "blink";
    clip->length = 0.5f;
    animation->clips.push_back(clip);
    EXPECT_FALSE(animation->Play("missing"));
    EXPECT_TRUE(animation->Play("blink"));
    // 0.4 s is inside the 0.5 s clip and 0.6 s is past it.
    step(0.4);
    EXPECT_TRUE(animation->IsPlaying("blink"));
    step(0.2);
    EXPECT_FALSE(animation->isPlaying());

    auto* sparks = make<ParticleSystem>("Sparks");
    sparks->loop = false;
    sparks->duration = 1;
    sparks->startLifetime = 0.5f;
    sparks->Play();
    // Emission ends at 1 s, but particles born just before then live until about 1.5 s. At 1.2 s
    // the system therefore still plays without emitting, and at 1.6 s it is done.
    step(1.2);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_FALSE(sparks->isEmitting());
    step(0.4);
    EXPECT_FALSE(sparks->isPlaying());
    sparks->Play();
    sparks->Stop();
    EXPECT_TRUE(sparks->isStopped());
}

TEST_F(MediaPlayers, TemplatesConfigureMediaAndPicturesByPath) {
    // 4000 samples at 8000 per second make the 0.5 s checked below.
    resources.wav("Audio/Sound/0056", 8000, 1, 4000);
    resources.png("Sprite/zh_tw/logo", 32, 16);
    auto tpl = Template::Parse(R"({ "name": "Title", "components": [
            { "type": "AudioSource", "clip": "Audio/Sound/0056", "loop": true, "playOnAwake": false, "volume": 0.5 } ],
        "children": [ { "name": "Logo", "components": [ { "type": "RectTransform" },
            { "type": "Image", "sprite": "Sprite/zh_tw/logo", "fillAmount": 2, "color": [1, 0, 0] } ] } ] })",
                               "test");
    ASSERT_NE(tpl, nullptr);
    GameObject* title = Instantiate(*tpl);
    ASSERT_NE(title, nullptr);
    auto* audio = title->GetComponent<AudioSource>();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(audio->clip, nullptr);
    EXPECT_FLOAT_EQ(audio->clip->length, 0.5f);
    EXPECT_TRUE(audio->loop);
    // Looping does not start the source; with playOnAwake off it stays silent until Play.
    EXPECT_FALSE(audio->isPlaying());
    auto* logo = title->FindChild("Logo")->GetComponent<Image>();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(logo->sprite, nullptr);
    EXPECT_EQ(logo->sprite->texture()->width(), 32);
    // The template asks for a fill of 2, which is clamped to 1, and its three colour numbers get
    // an alpha of 1.
    EXPECT_FLOAT_EQ(logo->fillAmount(), 1.0f);
    EXPECT_EQ(logo->color, (Color{1, 0, 0, 1}));

    // A clone keeps assets made at run time too.
    logo->sprite = Sprite::Create(std::make_shared<Texture2D>(3, 3));
    // The sprite just assigned has no resource path to reload it from, so the clone has to share
    // the pointer itself.
    GameObject* copy = Instantiate(*title);
    EXPECT_EQ(copy->FindChild("Logo")->GetComponent<Image>()->sprite, logo->sprite);
    EXPECT_EQ(copy->GetComponent<AudioSource>()->clip, audio->clip);
}

}  // namespace
