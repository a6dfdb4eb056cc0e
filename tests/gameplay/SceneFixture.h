#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"
#include "tests/support/EngineFixture.h"

// A location view built in code: a view object with its content rectangle, and scene objects of any
// kind placed on it.
class SceneFixture : public support::EngineFixture {
protected:
    void SetUp() override {
        viewObject = engine::GameObject::Create("Scene1");
        viewObject->UseRectTransform();
        view = viewObject->AddComponent<GamePlayScene>();
        content = engine::GameObject::Create("Content", engine::GameObject::Create("Viewport", viewObject));
        view->SceneScroll = content->UseRectTransform();
    }

    // A scene object named "<id> <what>", listed by the view, shown or hidden.
    template <class Kind>
    Kind* Add(const std::string& id, bool shown = true) {
        auto* object = engine::GameObject::Create(id + " thing", content);
        auto* kind = object->AddComponent<Kind>();
        kind->sceneItemID = id;
        object->SetActive(shown);
        view->sceneObjects.emplace_back(kind);
        return kind;
    }

    engine::GameObject* viewObject = nullptr;
    engine::GameObject* content = nullptr;
    GamePlayScene* view = nullptr;
};
