/*
 * Pins down the order and timing of behaviour callbacks through activation, frames, enabling,
 * destruction and exceptions. Recorders append each callback to one shared list, and the tests
 * compare that list with the expected sequence after stepping frames. Since setup also produces
 * callbacks, a test clears the list just before the part it wants to observe. The last tests
 * change the tree and the enabled flags from inside callbacks, while the engine is walking them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core.h"
#include "tests/support/EngineFixture.h"

namespace {

class Lifecycle : public support::EngineFixture {};

// Shared by the recorders of every test and not emptied by the fixture, so entries from an earlier
// test stay until addRecorder or the test itself clears them.
std::vector<std::string> calls;

// Records every lifecycle call as "<name>.<Callback>".
class Recorder : public engine::Behaviour {
public:
    std::string label = "r";
    bool recordFixed = false;
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void Update() override { calls.push_back(label + ".Update"); }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void FixedUpdate() override {
        if (recordFixed) calls.push_back(label + ".FixedUpdate");
    }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { calls.push_back(label + ".Focus" + (f ? "1" : "0")); }
    void OnApplicationPause(bool p) override { calls.push_back(label + ".Pause" + (p ? "1" : "0")); }
};

// On an active object Awake and OnEnable have already run inside AddComponent, under the default
// label. Clearing the list afterwards drops those entries, so callers start from an empty list
// with the right label.
Recorder* addRecorder(engine::GameObject* go, std::string label) {
    auto* r = go->AddComponent<Recorder>();
    r->label = std::move(label);
    calls.clear();
    return r;
}

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, LifecycleRunsInOrderOverTwoFrames) {
    engine::GameObject* go = engine::GameObject::Create("A");
    // Inactive while the recorder is added, so Awake is held back until the label is set and can
    // be observed.
    go->SetActive(false);
    addRecorder(go, "a")->recordFixed = true;
    go->SetActive(true);  // first activation: Awake then OnEnable at once
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable"}));
    calls.clear();

    engine().clock().fixedDeltaTime = 0.02f;
    // A frame of exactly one fixed step. Start comes before the first FixedUpdate, not just before
    // the first Update.
    engine().step(0.02f);
    EXPECT_EQ(calls, (Calls{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    engine().step(0.05f);  // two fixed steps fit in 0.05 s, with 0.01 s carried over
    EXPECT_EQ(calls, (Calls{"a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    calls.clear();
    engine().step(0.01f);  // the carried 0.01 s completes a third step
    EXPECT_EQ(calls, (Calls{"a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButWaitsForEnableBeforeStart) {
    engine::GameObject* go = engine::GameObject::Create("A");
    go->SetActive(false);
    Recorder* r = addRecorder(go, "a");
    // Awake follows the activation of the object, while OnEnable and Start wait for the
    // component's own flag. Two frames pass without a Start before the flag is set.
    r->setEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(calls, (Calls{"a.Awake"}));
    stepFrames(2);
    EXPECT_EQ(calls, (Calls{"a.Awake"}));
    r->setEnabled(true);
    stepFrames(1);
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, DeactivatingParentDisablesSubtreeAndReactivationEnablesWithoutSecondAwake) {
    engine::GameObject* parent = engine::GameObject::Create("P");
    engine::GameObject* child = engine::GameObject::Create("C", parent);
    child->AddComponent<Recorder>()->label = "c";
    stepFrames(1);
    calls.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    // This frame adds no Update, and after reactivation neither Awake nor Start is repeated.
    stepFrames(1);
    parent->SetActive(true);
    stepFrames(1);
    EXPECT_EQ(calls, (Calls{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtEndOfFrame) {
    engine::GameObject* go = engine::GameObject::Create("A");
    Recorder* r = addRecorder(go, "a");
    // The Ref can be tested after the object is gone, when the raw pointer must no longer be used.
    engine::Ref<Recorder> ref = r;
    stepFrames(1);
    calls.clear();
    engine::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    stepFrames(1);
    EXPECT_FALSE(ref);
    // An object marked for destruction still gets its full frame, and OnDisable comes before
    // OnDestroy.
    EXPECT_EQ(calls, (Calls{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_EQ(engine::GameObject::Find("A"), nullptr);
}

TEST_F(Lifecycle, NeverActivatedObjectGetsNoOnDestroy) {
    engine::GameObject* go = engine::GameObject::Create("A");
    // Awake never runs on this object, so there is nothing for OnDestroy to pair with and the list
    // stays empty.
    go->SetActive(false);
    addRecorder(go, "a");
    engine::Destroy(go);
    stepFrames(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Lifecycle, FocusAndPauseReachActiveBehavioursOnly) {
    Recorder* on = addRecorder(engine::GameObject::Create("On"), "on");
    engine::GameObject* offObject = engine::GameObject::Create("Off");
    addRecorder(offObject, "off");
    offObject->SetActive(false);
    stepFrames(1);
    calls.clear();
    // Both callbacks arrive inside these calls, with no frame stepped. The earlier clear removed
    // the OnDisable that deactivating the second object had recorded.
    engine().setApplicationFocus(false);
    engine().setApplicationPause(true);
    EXPECT_EQ(calls, (Calls{"on.Focus0", "on.Pause1"}));
    (void)on;
}

TEST_F(Lifecycle, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    struct Thrower : engine::Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Created before the recorder, so its exception is thrown first and the recorder's Update
    // shows that the pass went on.
    engine::GameObject::Create("T")->AddComponent<Thrower>();
    addRecorder(engine::GameObject::Create("A"), "a");
    stepFrames(1);
    EXPECT_TRUE(logged("boom"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "a.Update"), calls.end());
}

// Update passes keep creation order while callbacks switch others on and off: one switched on
// behind the pass waits for the next frame, one switched off ahead of it is skipped, and a
// callback that throws ends only itself.
TEST_F(Lifecycle, UpdatePassKeepsCreationOrderAsBehavioursSwitchDuringIt) {
    struct Switcher : Recorder {
        Recorder* wake = nullptr;
        Recorder* sleep = nullptr;
        void Update() override {
            Recorder::Update();
            wake->setEnabled(true);
            sleep->setEnabled(false);
            // Thrown last, so both switches are already made when the callback ends.
            throw std::runtime_error("switched");
        }
    };
    Recorder* a = addRecorder(engine::GameObject::Create("A"), "a");
    auto* b = engine::GameObject::Create("B")->AddComponent<Switcher>();
    b->label = "b";
    Recorder* c = addRecorder(engine::GameObject::Create("C"), "c");
    addRecorder(engine::GameObject::Create("D"), "d");
    b->wake = a;
    b->sleep = c;
    stepFrames(1);
    // Puts both back to the opposite of what the switcher sets. In the next frame a is off when
    // its turn comes and is woken too late, and c is put to sleep before its turn, leaving b and
    // d. One frame later a runs again, first in order.
    a->setEnabled(false);
    c->setEnabled(true);
    calls.clear();
    stepFrames(1);
    auto updates = [] {
        Calls out;
        for (const auto& call : calls)
            if (call.ends_with(".Update")) out.push_back(call);
        return out;
    };
    EXPECT_EQ(updates(), (Calls{"b.Update", "d.Update"}));
    calls.clear();
    stepFrames(1);
    EXPECT_EQ(updates(), (Calls{"a.Update", "b.Update", "d.Update"}));
    // The switcher threw once in each of the three frames.
    EXPECT_EQ(logCount("switched"), 3u);
}

TEST_F(Lifecycle, CallbacksMayReshapeTheTreeWhileItIsTornDown) {
    // Adds components to its own object while that object is being disabled, then destroys one
    // object and creates another during its own destruction.
    struct Messy : engine::Behaviour {
        engine::GameObject* victim = nullptr;
        void OnDisable() override {
            for (int i = 0; i < 8; ++i)
                gameObject()->AddComponent<Recorder>();  // grows the list being walked
        }
        void OnDestroy() override {
            engine::Destroy(victim);
            engine::GameObject::Create("Successor");
        }
    };
    engine::GameObject* victim = engine::GameObject::Create("Victim");
    engine::GameObject* go = engine::GameObject::Create("Messy");
    go->AddComponent<Messy>()->victim = victim;
    engine::GameObject::Create("Child", go)->AddComponent<Recorder>();
    engine::Destroy(go);
    // One frame must be enough for both: the victim is destroyed from within the teardown and
    // still goes in the same frame, while the object created there survives it.
    stepFrames(1);
    EXPECT_EQ(engine::GameObject::Find("Messy"), nullptr);
    EXPECT_EQ(engine::GameObject::Find("Victim"), nullptr);
    EXPECT_NE(engine::GameObject::Find("Successor"), nullptr);
}

}  // namespace
