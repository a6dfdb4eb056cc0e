/*
 * Aims a spot light at the pointer and tells the story when the player has found what it asked
 * for. A command stores the mode, the target and the trigger list and switches the object on; from
 * then on Update passes a held pointer to PointerStep, which turns the light and measures the
 * distance to the target. The searches of modes 2 and 3 fire their list once, since searchFinished
 * stays set until the next search command. Targets are looked up in the view that is current when
 * the command arrives.
 */
#include "story/scene/Flashlight.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "foundation/Common_Valuable.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"

engine::Light* Flashlight::FlashLightComponent() {
    // Looked up on this object on first need when the field was not configured.
    if (!flashLight) flashLight = GetComponent<engine::Light>();
    return flashLight.get();
}

GamePlaySceneObjects* Flashlight::FindInView(std::string_view objectID) {
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    GamePlayScene* view = switcher ? switcher->current_GamePlayScene.get() : nullptr;
    return view ? view->FindSceneObjectWithID(objectID) : nullptr;
}

void Flashlight::Fire(std::string_view trigger) {
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->DirectTriggerByID(trigger);
    else
        engine::Log::warning("flashlight: no story handler; trigger list '" + std::string(trigger) +
                             "' not fired");
}

void Flashlight::SetNewSearchTarget(int mode, std::string_view objectID, std::string_view trigger,
                                    float duration) {
    searchMode = mode;
    // With "-1" or an unknown id there is no target; PointerStep then keeps its distance of 999
    // and the search does not end by itself.
    targetSceneObject = objectID == "-1" ? nullptr : FindInView(objectID);
    afterTriggerID = std::string(trigger);
    engageDuration = duration;
    // A narrower cone than the 45 that SetLightPositionToTarget uses for pointing.
    if (auto* light = FlashLightComponent()) light->spotAngle = 25;
    isEngaged = false;
    searchFinished = false;
    shone = false;
    gameObject()->SetActive(true);
}

void Flashlight::SetLightPositionToTarget(int mode, std::string_view objectID, std::string_view trigger) {
    searchMode = mode;
    targetSceneObject = FindInView(objectID);
    afterTriggerID = std::string(trigger);
    if (auto* light = FlashLightComponent()) light->spotAngle = 45;
    if (targetSceneObject)
        transform()->LookAt(targetSceneObject->transform()->position());
    else
        // Nothing to point at: the light shows where it is, and the story goes on.
        engine::Log::warning("flashlight: no object '" + std::string(objectID) +
                             "' in the scene view to point at; the light shows unturned");
    gameObject()->SetActive(true);
    // Pointing has nothing to wait for, so the list fires at once. It comes after the activation,
    // so that a trigger that turns the light off again has the last word.
    if (!afterTriggerID.empty() && afterTriggerID != "-1") Fire(afterTriggerID);
}

void Flashlight::SetFlashLightOff() {
    gameObject()->SetActive(false);
    Common_Valuable::ply_cur_GPState().flashLightTrigger.clear();
}

void Flashlight::Start() { searchRange = 1; }

void Flashlight::Update() {
    Chat* chat = Chat::Share();
    if (chat && chat->chat_ui && chat->chat_ui->IsOpen()) {
        // An open chat breaks a hold: in mode 3 the time starts from zero once the chat has
        // closed.
        isEngaged = false;
        return;
    }
    if (engine::Input::GetMouseButton(0))
        PointerStep();
    else if (engine::Input::GetMouseButtonUp(0))
        isEngaged = false;
}

void Flashlight::PointerStep() {
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector3 p = camera->ScreenToWorldPoint(engine::Input::mousePosition());
    const engine::Vector3 flat{p.x, p.y, 0};
    // In mode 4 the light keeps the direction the command gave it, whatever the finger does.
    if (searchMode != 4) {
        transform()->LookAt(flat);
        shone = true;
        shoneAt = engine::Input::mousePosition().xy();
        litPoint = flat;
    }
    float distance = 999;
    if (targetSceneObject) {
        const engine::Vector3 t = targetSceneObject->transform()->position();
        // The pointer lies on the plane z = 0, so the target's own depth counts as distance: at z
        // = 0.8 and a range of 1, the finger must come closer than 0.6 on the plane.
        distance = std::sqrt((flat.x - t.x) * (flat.x - t.x) + (flat.y - t.y) * (flat.y - t.y) + t.z * t.z);
    }
    if (searchMode == 2) {
        if (!searchFinished && distance < searchRange) {
            // Set before firing: a trigger that starts a new search clears this flag, and setting
            // it afterwards would end that search at once.
            searchFinished = true;
            Fire(afterTriggerID);
        }
    } else if (searchMode == 3 && !searchFinished) {
        // The hold must be unbroken. Entering the range at time 10 with a duration of 2 fires on
        // the first step after 12; leaving the range or lifting the finger in between starts the
        // count anew.
        if (distance >= searchRange) {
            isEngaged = false;
        } else if (!isEngaged) {
            isEngaged = true;
            engageTime = engine::Time::time();
        } else if (engine::Time::time() - engageTime > engageDuration) {
            searchFinished = true;
            Fire(afterTriggerID);
        }
    }
}

void Flashlight::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("flashLight", flashLight);
    r("engageDuration", engageDuration);
}
