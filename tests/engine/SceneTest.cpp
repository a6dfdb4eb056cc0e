/*
 * Loads scenes and checks what is built, what survives a change of scene and when the change
 * happens. A direct load outside a frame takes effect at once, one asked for from Update waits for
 * the end of that frame, and an asynchronous load is finished in a later frame. Objects marked
 * with DontDestroyOnLoad, along with their routines, pass through a load; the tests use them to
 * hold whatever must watch it.
 */
#include <gtest/gtest.h>

#include "engine/Core.h"
#include "tests/engine/TestComponents.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using enginetest::Door;

class Scenes : public support::EngineFixture {
protected:
    void SetUp() override { setResourceRoot(testData("engine/data")); }
};

TEST_F(Scenes, LoadSceneBuildsRootsWithReferencesAcrossThem) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "First");
    ASSERT_EQ(engine().roots().size(), 3u);
    GameObject* host = GameObject::Find("Host");
    ASSERT_NE(host, nullptr);
    Door* d = host->GetComponent<Door>();
    // Host's door points into Canvas and at a component of Other: references between separate
    // roots.
    EXPECT_EQ(d->target.get(), GameObject::Find("Canvas/Panel"));
    EXPECT_EQ(d->partner.get(), GameObject::Find("Other")->GetComponent<Door>());
    EXPECT_NE(GameObject::Find("Canvas")->rectTransform(), nullptr);
}

// Loads "Second" from Update and records on which frames it saw the operation's state.
struct Loader : engine::Behaviour {
    engine::AsyncOperation op;
    // -1 stands for not yet; each is written once.
    std::int64_t requestedAt = -1, doneAt = -1;
    int completions = 0;
    void Update() override {
        if (requestedAt < 0) {
            requestedAt = engine::Time::frameCount();
            op = engine::SceneManager::LoadSceneAsync("Second");
            // Holds `this`, so the loader has to survive the load; the test keeps its object
            // across loads for that.
            op.onCompleted([this] { ++completions; });
        } else if (doneAt < 0 && op.isDone()) {
            doneAt = engine::Time::frameCount();
        }
    }
};

TEST_F(Scenes, AsyncLoadCompletesOnALaterFrameAndKeepsMarkedObjects) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
    GameObject* keeper = GameObject::Create("Keeper");
    engine::DontDestroyOnLoad(keeper);
    auto* loader = keeper->AddComponent<Loader>();
    int ticks = 0;
    loader->StartCoroutine([](int& n) -> engine::Routine {
        while (true) {
            co_await engine::NextFrame{};
            ++n;
        }
    }(ticks));
    engine::Ref<GameObject> oldHost = GameObject::Find("Host");
    // A static count that other tests may also add to, so only the difference is compared.
    const int destroyedBefore = Door::destroyed;

    stepFrames(1);
    EXPECT_FALSE(loader->op.isDone());  // not in the frame that asked for it
    EXPECT_TRUE(oldHost);
    // The load completes in this frame but after Update has run, so the loader first sees isDone()
    // in the third frame: requestedAt + 2.
    stepFrames(1);
    EXPECT_TRUE(loader->op.isDone());
    EXPECT_FALSE(loader->op.failed());
    EXPECT_EQ(loader->op.progress(), 1.0f);
    EXPECT_EQ(loader->completions, 1);
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Second");
    stepFrames(1);
    EXPECT_EQ(loader->doneAt, loader->requestedAt + 2);

    EXPECT_FALSE(oldHost);
    EXPECT_EQ(Door::destroyed - destroyedBefore, 2);  // Host's and Other's doors
    EXPECT_NE(GameObject::Find("Arrival"), nullptr);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(ticks, 3);  // the kept object's routine ran on through the load
}

TEST_F(Scenes, CoroutineCanAwaitTheLoad) {
    GameObject* keeper = GameObject::Create("Keeper");
    engine::DontDestroyOnLoad(keeper);
    bool arrived = false;
    // Disabled so that its Update does not ask for a load of its own; routines of a disabled
    // behaviour still run.
    keeper->AddComponent<Loader>()->setEnabled(false);
    keeper->GetComponent<Loader>()->StartCoroutine([](bool& a) -> engine::Routine {
        co_await engine::SceneManager::LoadSceneAsync("Second");
        a = GameObject::Find("Arrival") != nullptr;
    }(arrived));
    EXPECT_TRUE(runUntil([&] { return arrived; }, 1.0));
}

TEST_F(Scenes, MissingSceneFailsAndKeepsTheCurrentOne) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("First"));
    EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(logged("scene 'Nowhere' cannot be loaded"));
    engine::AsyncOperation op = engine::SceneManager::LoadSceneAsync("Nowhere");
    // A load that cannot succeed still completes, within one frame here, so code waiting on it is
    // released and can ask failed().
    stepFrames(1);
    EXPECT_TRUE(op.isDone());
    EXPECT_TRUE(op.failed());
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "First");
    EXPECT_NE(GameObject::Find("Host"), nullptr);
}

TEST_F(Scenes, RegisteredPathsAndLoadsFromInsideAFrame) {
    engine::SceneManager::RegisterScene("Elsewhere", "scenes/Second");
    struct Switcher : engine::Behaviour {
        void Update() override {
            engine::SceneManager::LoadScene("Elsewhere");
            // Deferred to the end of this frame: this object still exists for the rest of it.
            stillHere = GameObject::Find("Switcher") != nullptr;
        }
        bool stillHere = false;
    };
    GameObject::Create("Switcher")->AddComponent<Switcher>();
    stepFrames(1);
    // The active name is the registered one, not that of the file behind it.
    EXPECT_EQ(engine::SceneManager::GetActiveSceneName(), "Elsewhere");
    EXPECT_EQ(GameObject::Find("Switcher"), nullptr);
    EXPECT_NE(GameObject::Find("Arrival"), nullptr);
}

TEST_F(Scenes, OnlyRootsCanBeKept) {
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root);
    engine::DontDestroyOnLoad(child);
    EXPECT_TRUE(logged("is not a root object"));
    // The refusal is a log line, not an exception, and leaves the flag off.
    EXPECT_FALSE(child->keptAcrossLoads());
}

}  // namespace

namespace {

// Sets no resource root of its own, unlike Scenes, and so loads the resources the fixture starts
// with.
class ShippedScenes : public support::EngineFixture {};

// The boot scene the game app starts on loads cleanly from the real resources.
TEST_F(ShippedScenes, BootSceneLoadsWithoutWarnings) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Boot"));
    EXPECT_NE(engine::GameObject::Find("Canvas/Title"), nullptr);
    EXPECT_TRUE(logLines(engine::LogLevel::Warning).empty());
}

}  // namespace
