/*
 * Turns the flashlight's state into lines of text. With the light off there are none; in search
 * mode 4 one line names the target, or there is none without a target. Otherwise the lines build
 * up in order: how to move the light, then, once it has shone, where it points and what lies
 * within its range. Names come from ObjectName and reach the texts through Marked.
 */
#include "gameplay/FlashlightWords.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/BagScreenNames.h"
#include "story/GamePlay_SceneChange_Manager.h"
#include "story/scene/Flashlight.h"
#include "story/scene/GamePlayScene.h"
#include "story/scene/GamePlaySceneObjects.h"

namespace {

// Only the first XXXX of the text is replaced; a text without the mark comes back unchanged, so
// the name is then not shown.
std::string Marked(std::string_view key, const std::string& what) {
    std::string text = Common_Valuable::GetTextByKey(key);
    if (const auto at = text.find("XXXX"); at != std::string::npos) text.replace(at, 4, what);
    return text;
}

// A scene object as the key-text table names it, else by its name after its id ("1_2_05 keypad").
std::string ObjectName(const GamePlaySceneObjects& object) {
    if (std::string named = PictureName(*object.gameObject()); !named.empty()) return named;
    const std::string& name = object.gameObject()->name;
    const auto space = name.find(' ');
    return space == std::string::npos ? name : name.substr(space + 1);
}

// The distance is flat, x and y only, and the edge is outside: with a range of 50, a light at
// (100, 100) and an object at (130, 140) are exactly 50 apart, so the object is not lit.
bool Lit(const Flashlight& light, const GamePlaySceneObjects& object) {
    const engine::Vector3 at = object.transform()->position();
    const engine::Vector3 p = light.litPoint;
    return std::hypot(p.x - at.x, p.y - at.y) < light.searchRange;
}

}  // namespace

std::vector<std::string> FlashlightWords(const Flashlight& light) {
    if (!light.gameObject()->activeInHierarchy()) return {};
    const GamePlaySceneObjects* target = light.targetSceneObject.get();
    if (light.searchMode == 4) {
        if (!target) return {};
        return {Marked("ScreenNote_LightPoints", ObjectName(*target))};
    }
    std::vector<std::string> words{Common_Valuable::GetTextByKey("ScreenNote_LightHow")};
    if (!light.shone) return words;
    // Rounded to whole numbers, so 12.6 reads as 13.
    words.push_back(Marked("ScreenNote_LightAt", std::to_string(std::lround(light.shoneAt.x)) + ", " +
                                                     std::to_string(std::lround(light.shoneAt.y))));
    // What stands in the room where the light falls: the thing it searches for even while the dark
    // still hides it, then what the room shows.
    std::vector<const GamePlaySceneObjects*> lit;
    // The target goes first because the hold test below looks only at the front of the list.
    if (target && Lit(light, *target)) lit.push_back(target);
    auto* switcher = GamePlay_SceneChange_Manager::Share();
    if (const GamePlayScene* view = switcher ? switcher->current_GamePlayScene.get() : nullptr)
        for (const auto& object : view->sceneObjects)
            if (object && object.get() != target && object->gameObject()->activeInHierarchy() &&
                Lit(light, *object))
                lit.push_back(object.get());
    std::string names;
    for (const GamePlaySceneObjects* object : lit) names += (names.empty() ? "" : ", ") + ObjectName(*object);
    if (lit.empty())
        words.push_back(Common_Valuable::GetTextByKey("ScreenNote_LightOnNothing"));
    else if (lit.front() == target && light.searchMode == 3 && !light.searchFinished)
        words.push_back(Marked("ScreenNote_LightHold", names));
    else
        words.push_back(Marked("ScreenNote_LightOn", names));
    return words;
}
