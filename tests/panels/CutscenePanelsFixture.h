#pragma once

#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "engine/Template.h"
#include "engine/media/AudioSource.h"
#include "tests/panels/PanelFixture.h"

namespace panels_test {

// The story interpreter of PanelFixture with one shipped cut-scene template placed as panel 0 of its
// chapter, driven by kinds 17 and 18, on frames of 5 ms so the panels' shortest waits are one frame.
class CutscenePanelsFixture : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        frameTime = 0.005f;
        Common_Valuable::inTitleScene = false;
    }
    void TearDown() override {
        Common_Valuable::inTitleScene = true;
        PanelFixture::TearDown();
    }

    // Builds templates/cutscenes/<name> (its pictures from the shipped resources) as panel 0.
    template <class Panel>
    Panel& place(std::string_view name) {
        setResourceRoot(sourceDir() / "resources");
        const auto source = engine::Template::Load("templates/cutscenes/" + std::string(name));
        engine::GameObject* object = source ? engine::Instantiate(*source, chapter->gameObject()) : nullptr;
        setResourceRoot(testData("story/data"));
        Panel* panel = object ? object->GetComponent<Panel>() : nullptr;
        if (!panel) throw std::runtime_error("template " + std::string(name) + " has no such panel");
        chapter->animationPanels[0] = panel;
        return *panel;
    }
    // Gives the panel another counter, as a scene's value for it would.
    static void setPart(AnimationPanel& panel, int part) {
        const engine::Json fields{{"animationPart", part}};
        engine::Reflector::Context context;
        context.origin = "test";
        engine::Reflector reader = engine::Reflector::reader(fields, context);
        panel.reflect(reader);
    }
    void open() { run(StoryTriggerType::AnimationPanelSwitch, "0;0"); }
    void close() { run(StoryTriggerType::AnimationPanelSwitch, "0;1"); }
    // Plays panel 0's next part with `trigger` fired after it (kind 18).
    void play(const std::string& trigger = "") {
        run(StoryTriggerType::AnimationPanelPlay, trigger.empty() ? "0" : "0;" + trigger);
    }
    static bool ran(std::string_view id) {
        const auto all = Ran();
        return std::find(all.begin(), all.end(), "r" + std::string(id)) != all.end();
    }
    // Seconds stepped until record `id` ran (0: it already had), or -1 within `limit`.
    double secondsUntilRan(std::string_view id, double limit = 10) {
        double waited = 0;
        while (!ran(id)) {
            if (waited > limit) return -1;
            step(frameTime);
            waited += frameTime;
        }
        return waited;
    }
    // Sounds from the shipped resources from now on; the story test data's triggers are read first.
    void useShippedSounds() {
        story->DirectTriggerByID("0");
        engine::Log::clear();
        setResourceRoot(sourceDir() / "resources");
    }
    // A sound source on the gameplay host, and the shipped sounds to play on it.
    engine::AudioSource& soundSource() {
        if (host->Sound_AudioSources.empty())
            host->Sound_AudioSources.emplace_back(
                engine::GameObject::Create("Sound")->AddComponent<engine::AudioSource>());
        return *host->Sound_AudioSources.front();
    }
    static std::string playingSound(const engine::AudioSource& source) {
        return source.isPlaying() && source.clip ? source.clip->resourcePath : std::string();
    }
};

}  // namespace panels_test
