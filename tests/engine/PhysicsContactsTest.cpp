/*
 * Checks trigger contacts between boxes and the bounds of a scaled box. Each body carries a
 * collider and a `ContactLog`, and all the logs write to one list in the fixture, so a test sees
 * the callbacks of both sides in the order they came. Tests move, switch or destroy bodies, run
 * physics steps, and compare the list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

struct ContactLog : Behaviour, TriggerHandler2D {
    std::vector<std::string>* out = nullptr;
    // Writes "<own name> <what> <other name>", so one contact between two bodies gives two lines,
    // one from each side.
    void note(const char* what, BoxCollider2D& other) {
        out->push_back(gameObject()->name + " " + what + " " + other.gameObject()->name);
    }
    void OnTriggerEnter2D(BoxCollider2D& o) override { note("enter", o); }
    void OnTriggerStay2D(BoxCollider2D& o) override { note("stay", o); }
    void OnTriggerExit2D(BoxCollider2D& o) override { note("exit", o); }
};

class PhysicsContacts : public support::EngineFixture {
protected:
    GameObject* body(const char* name, Vector3 at, bool trigger) {
        GameObject* go = GameObject::Create(name);
        go->transform()->setPosition(at);
        auto* c = go->AddComponent<BoxCollider2D>();
        c->isTrigger = trigger;
        // `note` writes through this pointer unchecked, so it has to be set before the first
        // physics step.
        go->AddComponent<ContactLog>()->out = &log;
        return go;
    }
    // One physics step (fixedDeltaTime is 0.02 s).
    void physicsStep() { step(0.02); }
    std::vector<std::string> log;
};

TEST_F(PhysicsContacts, EnterStayExitOverThreeSteps) {
    GameObject* piece = body("Piece", {5, 0, 0}, false);
    body("Slot", {0, 0, 0}, true);
    physicsStep();
    EXPECT_TRUE(log.empty());

    // At x 0.5 the boxes overlap, so the first step gives enter and the second gives stay; at x 3
    // they are apart and the third step gives exit.
    piece->transform()->setPosition({0.5f, 0, 0});
    physicsStep();
    physicsStep();
    piece->transform()->setPosition({3, 0, 0});
    physicsStep();
    EXPECT_EQ(log, (std::vector<std::string>{"Piece enter Slot", "Slot enter Piece", "Piece stay Slot",
                                             "Slot stay Piece", "Piece exit Slot", "Slot exit Piece"}));
}

TEST_F(PhysicsContacts, NeedsATriggerAndEndsWhenDisabledOrDestroyed) {
    GameObject* a = body("A", {0, 0, 0}, false);
    GameObject* b = body("B", {0.2f, 0, 0}, false);
    physicsStep();
    EXPECT_TRUE(log.empty()) << "two solid boxes make no trigger contact";

    b->GetComponent<BoxCollider2D>()->isTrigger = true;
    physicsStep();
    // Turning B into a trigger starts a contact with A. Its lines are dropped here so that only
    // the exit remains to compare.
    log.clear();
    b->GetComponent<BoxCollider2D>()->setEnabled(false);
    physicsStep();
    EXPECT_EQ(log, (std::vector<std::string>{"A exit B", "B exit A"}));

    b->GetComponent<BoxCollider2D>()->setEnabled(true);
    physicsStep();
    log.clear();
    Destroy(a);
    // Two steps are run so that a late exit or stay for the destroyed collider would still show up
    // in the log.
    physicsStep();
    physicsStep();
    EXPECT_TRUE(log.empty()) << "a destroyed collider's contacts end quietly";
}

TEST_F(PhysicsContacts, BoxFollowsScaleAndOffset) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->setPosition({10, 10, 0});
    go->transform()->setLocalScale({2, 4, 1});
    auto* c = go->AddComponent<BoxCollider2D>();
    c->size = {1, 1};
    c->offset = {0.5f, 0};
    // Scale applies to size and offset alike: 1 × 1 becomes 2 × 4, and the offset 0.5 becomes 1.
    // The centre is then (11, 10), and the lower left corner (10, 8).
    EXPECT_EQ(c->bounds(), (Rect{10, 8, 2, 4}));
    EXPECT_TRUE(c->OverlapPoint({11.5f, 11}));
    // Without the offset the box would cover x from 9 to 11 and hold this point.
    EXPECT_FALSE(c->OverlapPoint({9.5f, 11}));
}

}  // namespace
