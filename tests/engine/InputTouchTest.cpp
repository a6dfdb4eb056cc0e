/*
 * Queues pointer and key events, runs engine frames and checks what the polled input calls report.
 * A probe behaviour samples the finger inside Update, once per frame, since the began, moved and
 * ended states last a single frame each; the key test reads its state after the frame has run.
 * Queued events show up with the next frame, so each test queues first and steps after.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// What Update saw of the one finger, frame by frame.
struct Seen {
    int count;
    TouchPhase phase;
    bool down, held, up;
    Vector2 delta;
};

struct TouchProbe : Behaviour {
    std::vector<Seen>* out = nullptr;
    void Update() override {
        const Touch t = Input::GetTouch(0);
        out->push_back({Input::touchCount(), t.phase, Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                        Input::GetMouseButtonUp(0), t.deltaPosition});
    }
};

class InputTouch : public support::EngineFixture {};

TEST_F(InputTouch, OneFingerGoesThroughItsPhases) {
    std::vector<Seen> seen;
    GameObject::Create("Probe")->AddComponent<TouchProbe>()->out = &seen;
    Input::QueuePointerDown({100, 100});
    stepFrames(1);
    Input::QueuePointerMove({130, 90});
    stepFrames(1);
    stepFrames(1);
    Input::QueuePointerUp({130, 90});
    stepFrames(1);
    stepFrames(1);
    ASSERT_EQ(seen.size(), 5u);
    // The third frame has no event, so the resting finger turns Stationary. By the fifth no touch
    // is left, yet GetTouch(0) still reads Began, so only the count tells that frame from a real
    // press.
    struct Want {
        int count;
        TouchPhase phase;
        bool down, held, up;
    } want[] = {
        {1, TouchPhase::Began, true, true, false},       {1, TouchPhase::Moved, false, true, false},
        {1, TouchPhase::Stationary, false, true, false}, {1, TouchPhase::Ended, false, false, true},
        {0, TouchPhase::Began, false, false, false},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].count, want[i].count) << "frame " << i;
        EXPECT_EQ(seen[i].phase, want[i].phase) << "frame " << i;
        EXPECT_EQ(seen[i].down, want[i].down) << "frame " << i;
        EXPECT_EQ(seen[i].held, want[i].held) << "frame " << i;
        EXPECT_EQ(seen[i].up, want[i].up) << "frame " << i;
    }
    // From (100, 100) to (130, 90) gives (30, -10).
    EXPECT_EQ(seen[1].delta, (Vector2{30, -10}));
    EXPECT_EQ(seen[2].delta, (Vector2{0, 0}));
    EXPECT_EQ(Input::mousePosition(), (Vector3{130, 90, 0}));
}

TEST_F(InputTouch, KeysPressedTogetherAndRepeatedDownsCountOnce) {
    Input::QueueKeyDown(KeyCode::Escape);
    // A second down without an up between must not carry the press into the following frame.
    Input::QueueKeyDown(KeyCode::Escape);
    Input::QueueKeyDown(KeyCode::Return);
    stepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
    EXPECT_TRUE(Input::anyKeyDown());
    stepFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    Input::QueueKeyUp(KeyCode::Space);  // never pressed
    stepFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

}  // namespace
