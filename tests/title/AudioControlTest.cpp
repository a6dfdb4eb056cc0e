// A scene object's own sound, played and stopped by a bound button.
#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "engine/media/AudioSource.h"
#include "engine/ui/Selectable.h"
#include "foundation/ClickSendsMessage.h"
#include "tests/support/EngineFixture.h"
#include "title/AudioControl.h"

namespace {

class AudioControlTest : public support::EngineFixture {};

// The click travels from the button through ClickSendsMessage, which finds the method on the
// speaker by its name, so a renamed method breaks the binding without a compile error.
TEST_F(AudioControlTest, ABoundClickRestartsTheClipAndStopStopsIt) {
    auto* speaker = engine::GameObject::Create("Speaker");
    auto* source = speaker->AddComponent<engine::AudioSource>();
    // Nothing plays by itself, so the play count of 2 below comes from the two clicks alone.
    source->playOnAwake = false;
    source->clip = std::make_shared<engine::AudioClip>(engine::AudioClip{"bell", "", 3});
    speaker->AddComponent<AudioControl>();
    auto* play = engine::GameObject::Create("Play");
    auto* button = play->AddComponent<engine::Button>();
    auto* binding = play->AddComponent<ClickSendsMessage>();
    binding->target = speaker;
    binding->method = "PlayAudio";
    stepFrames(1);

    button->onClick.Invoke();
    step(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 2 - 0.01, 0.05);
    button->onClick.Invoke();
    EXPECT_EQ(source->playCount(), 2);
    step(0.5);
    // About 0.49 after the second click; a clip that had merely gone on would stand near 2.49.
    EXPECT_NEAR(source->time(), 0.5 - 0.01, 0.05) << "the clip starts over";

    EXPECT_TRUE(speaker->SendMessage("StopAudio"));
    EXPECT_FALSE(source->isPlaying());
}

}  // namespace
