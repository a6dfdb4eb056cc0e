#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/DragPuzzlePanel.h"
#include "panels/puzzles/DualButtonPanel.h"
#include "panels/puzzles/JipsawPuzzlePanel.h"
#include "story/ChapterSceneGroup.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "tests/support/HostFixture.h"
#include "tests/support/InputDriver.h"
#include "tests/support/OwnPrologue.h"

// The drag puzzles' own chapter (tests/scenarios/data/DragPuzzlesChapter) entered as the prologue
// through the real host, its opening line read: a drawer hotspot opening the drag puzzle (organ
// panel 0), a photo hotspot opening the jigsaw (1), and a door whose chat part opens the tap race
// (2) through story kind 31.
class DragPuzzlesFixture : public MainSceneFixture {
protected:
    void SetUp() override {
        UseOwnResources(*this, dataDir(),
                        {{"Prefab/Chapter/story01/Chapter00.json", Read("Chapter00.json")},
                         {"TextAsset/SceneHandler/story01/Chapter00.xml", Read("Triggers.xml")},
                         {"TextAsset/en/story01/Chapter00.xml", Read("Chat.en.xml")}});
        Enter(0);
        std::string errors;
        for (const std::string& line : logLines(engine::LogLevel::Error)) errors += line + "\n";
        ASSERT_TRUE(host->current_chapter()) << errors;
        readChat();
    }

    static std::string Read(const std::string& name) {
        std::ifstream file(testData("scenarios/data/DragPuzzlesChapter/" + name));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    ChapterSceneGroup& group() { return *host->current_chapter(); }
    template <class Panel>
    Panel& puzzle(std::size_t index) {
        return dynamic_cast<Panel&>(*group().organPanels.at(index));
    }
    DragPuzzlePanel& drag() { return puzzle<DragPuzzlePanel>(0); }
    JipsawPuzzlePanel& jigsaw() { return puzzle<JipsawPuzzlePanel>(1); }
    DualButtonPanel& race() { return puzzle<DualButtonPanel>(2); }
    GamePlaySceneObjects* sceneObject(const std::string& id) {
        return group().Scenes.at(0)->FindSceneObjectWithID(id);
    }

    // Screen points of world positions, through the camera the canvas lies in.
    static engine::Vector2 Screen(engine::Vector3 world) {
        return engine::Camera::main()->WorldToScreenPoint(world).xy();
    }
    static engine::Vector2 ScreenOf(const engine::GameObject& object) {
        return Screen(object.transform()->position());
    }

    // Presses on `object`, drags it so its centre lands on `to` (a world point), holds a few
    // frames there, so the contacts settle, and lets go; true when the press landed on it.
    bool dragTo(const engine::GameObject& object, engine::Vector3 to, int moves = 8) {
        auto& finger = input.finger();
        const engine::Vector2 from = ScreenOf(object);
        const bool landed = finger.Press(from, &object);
        finger.MoveTo(Screen(to), moves);
        finger.Hold(3);
        finger.Release();
        stepFrames(2);
        return landed;
    }
    bool dragTo(const engine::GameObject& object, const engine::GameObject& onto, int moves = 8) {
        return dragTo(object, onto.transform()->position(), moves);
    }
    bool tap(const engine::GameObject& object) { return input.finger().Click(object); }

    support::InputDriver input{*this};
};
