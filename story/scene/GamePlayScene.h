#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine
class GamePlaySceneObjects;

// The story's places, for the notebook map.
enum class MapLocations : int {
    NotAvailable = -1,
    MyHome = 0,
    Restaurant = 1,
    TsoiHome = 2,
    ShingMunRiver = 3,
    RedHouse = 4,
    Office = 5,
    TsingHome = 6,
    LiuHome = 7,
    GarbageStation = 8,
    ChengHome = 9,
};

// One location view of a chapter: a background picture in a content rectangle larger than the screen,
// fitted to the screen width and panned by the story, and the clickable objects placed on it.
class GamePlayScene : public engine::Behaviour {
public:
    static constexpr float kWideAspect = 1.7777778f;
    static constexpr float kDesignWidth = 1920.0f;
    // Panning: seconds between steps, speed gained per step, first speed of a return leg.
    static constexpr float kPanStepSeconds = 0.025f;
    static constexpr float kPanAcceleration = 3.0f;
    static constexpr float kReturnLegSpeed = 15.0f;

    engine::Ref<engine::Image> BackGround;
    int bgm = -1;
    // Scaled and moved, never resized.
    engine::Ref<engine::RectTransform> SceneScroll;
    // 1 bottom, 2 top, anything else centred.
    int which_position = -1;
    MapLocations location = MapLocations::NotAvailable;
    bool isDefaultEntrance = false;
    std::vector<engine::Ref<GamePlaySceneObjects>> sceneObjects;

    float scale_rate = 1.0f;
    float newposition_y = 0.0f;
    float oth = 1.0f;

    void Init();
    // The view's section of the ChapterSceneState: each object's record followed by "#".
    std::string GetSceneStateData();
    // Restores the objects from a section; sets looks and flags only.
    void SetLoadingData(std::string_view sceneState);

    void Scale_Content(bool newgame);
    void Change_Content_Position(int pos);
    void Change_SceneBackGround(int background_id, int sceneNo);
    // Pans the picture; the view switcher runs it.
    engine::Routine Move_ContentPosition(int pos);
    void HideAllSceneObjects();
    GamePlaySceneObjects* FindSceneObjectWithID(std::string_view objID) const;
    float GetScaleRate() const { return scale_rate; }
    // Authoring: fills sceneObjects from below the parent of SceneScroll, ids from the names.
    void AddGamePlaySceneObject();

    void reflect(engine::Reflector& r) override;

    // The id an object's name gives: the text before the first blank.
    static std::string IdFromName(std::string_view name);

private:
    struct Fit {
        float canvasWidth = 0, canvasHeight = 0, pictureWidth = 0, pictureHeight = 0;
    };
    // Canvas and picture sizes; none (logged) without a canvas or a picture.
    bool Measure(Fit& fit, std::string_view operation) const;
    // Half the picture's overflow over the canvas at scale_rate = canvas width / picture width.
    float HalfOverflow(const Fit& fit);
    void RestoreRecord(std::string_view record);
    void SetPosition(float x, float y);
    engine::Routine PanLeg(float start, float target, float speed, bool horizontal);
};

ENGINE_REGISTER_COMPONENT(GamePlayScene);
