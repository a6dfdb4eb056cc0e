#pragma once

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "tests/panels/CutscenePanelsFixture.h"

namespace panels_test {

// The cut-scene fixture with any number of cut-scenes built from the shipped templates and appended
// to the chapter's list, inactive until opened.
class CutsceneFixture : public CutscenePanelsFixture {
public:
    template <class Panel>
    Panel& Place(const std::string& name) {
        const auto source = engine::Template::LoadFile(
            (sourceDir() / "resources/templates/cutscenes" / (name + ".json")).string());
        EXPECT_TRUE(source) << name;
        engine::GameObject* object = engine::Instantiate(*source, chapter->gameObject());
        auto* panel = object->GetComponent<Panel>();
        chapter->animationPanels.emplace_back(panel);
        return *panel;
    }
    // Plays the panel's next part with trigger 5 and steps until it fired; the seconds that took,
    // or a negative value when it did not fire within `limit`.
    double SecondsToTrigger(AnimationPanel& panel, double limit = 20) {
        auto count = [] {
            const auto ran = Ran();
            return std::count(ran.begin(), ran.end(), "r5");
        };
        const auto before = count();
        story->StartCoroutine(panel.Play("5"));
        double waited = 0;
        auto fired = [&] { return count() > before; };
        if (fired()) return 0;
        while (waited < limit) {
            stepFrames(1);
            waited += frameTime;
            if (fired()) return waited;
        }
        return -1;
    }
};

}  // namespace panels_test
