/*
 * Fits, places and pans one location picture on the gameplay canvas, and saves and restores the
 * objects lying on it. The movements start with Measure, which refuses to go on without usable
 * sizes, and then shift SceneScroll by half the height that the scaled picture has beyond the
 * canvas. Saving strings the objects' own records together; loading finds each record's objects by
 * id and hands them the flags that their kind understands. Scale_Content sets the real scale, so
 * it belongs before a pan.
 */
#include "story/scene/GamePlayScene.h"

#include <algorithm>
#include <optional>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "story/scene/ChapterSceneState.h"
#include "story/scene/GamePlaySceneObjects.h"
// Every kind a view can hold, so that a program with views can build them all from templates.
#include "base/TextFields.h"
#include "story/ChapterPlayLinks.h"
#include "story/scene/GamePlaySceneObjects_Animator.h"
#include "story/scene/GamePlaySceneObjects_ItemOnClick.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"
#include "story/scene/GamePlaySceneObjects_Organ.h"
#include "story/scene/GamePlaySceneObjects_SingleClick.h"

void GamePlayScene::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("BackGround", BackGround);
    r("bgm", bgm);
    r("SceneScroll", SceneScroll);
    r("which_position", which_position);
    r("location", location);
    r("isDefaultEntrance", isDefaultEntrance);
    r("sceneObjects", sceneObjects);
}

std::string GamePlayScene::IdFromName(std::string_view name) {
    // "12 door" gives "12"; a name without a blank is taken whole.
    return std::string(name.substr(0, name.find(' ')));
}

void GamePlayScene::Init() {
    for (const auto& object : sceneObjects)
        if (object) object->Init();
}

std::string GamePlayScene::GetSceneStateData() {
    std::string section;
    for (const auto& object : sceneObjects) {
        if (!object) continue;
        const std::string record = object->GetSaveData();
        // An object that saves nothing leaves no empty record behind, which loading would report
        // as having no id.
        if (record.empty()) continue;
        section += record;
        section += ChapterSceneState::kRecordSeparator;
    }
    return section;
}

void GamePlayScene::SetLoadingData(std::string_view sceneState) {
    for (std::string_view record : ChapterSceneState::Records(sceneState)) RestoreRecord(record);
}

void GamePlayScene::RestoreRecord(std::string_view record) {
    const auto fields = ChapterSceneState::Fields(record);
    // Logs the reason; the return at the call then drops the rest of this record, while the
    // section's other records are still restored.
    auto skip = [&](std::string_view why) {
        engine::Log::warning("view '" + gameObject()->name + "': saved record '" + std::string(record) +
                             "' " + std::string(why) + "; skipped");
    };
    if (fields.size() < 2) return skip("has no id");
    const std::string_view code = fields[0];
    const std::string_view id = fields[1];
    auto shown = [&](std::size_t i) { return ChapterSceneState::IsSet(fields[i]); };

    for (const auto& object : sceneObjects) {
        // The loop does not stop at a match, so objects sharing an id all receive the record.
        if (!object || object->sceneItemID != id) continue;
        if (code == ChapterSceneState::kPlainCode || code == ChapterSceneState::kItemOnClickCode ||
            code == ChapterSceneState::kSingleClickCode) {
            // The length is checked before shown() reads a field, since shown() indexes without a
            // check of its own.
            if (fields.size() < 3) return skip("is too short");
            object->SetCurrentStateOnLoad(shown(2));
        } else if (code == ChapterSceneState::kOrganCode) {
            auto* organ = dynamic_cast<GamePlaySceneOrgan*>(object.get());
            if (!organ) return skip("names an object that is not a puzzle hotspot");
            if (fields.size() < 4) return skip("is too short");
            organ->SetCurrentState(shown(2), shown(3));
        } else if (code == ChapterSceneState::kObjectSetCode) {
            // Animators write "5" records too, with the shown flag alone; each kind reads its own.
            if (auto* animator = dynamic_cast<GamePlayScene_Animator*>(object.get())) {
                if (fields.size() < 3) return skip("is too short");
                animator->SetCurrentState(shown(2));
                continue;
            }
            auto* set = dynamic_cast<GamePlayScene_ObjectSet*>(object.get());
            if (!set) return skip("names an object that is not an object set");
            if (fields.size() < 6) return skip("is too short");
            const auto state = textfields::ReadDecimal(fields[2]);
            // A state that is no number or that this set does not have is refused before anything
            // is changed, so the set keeps its present look.
            if (!state || !set->HasState(*state)) return skip("names no state of the object set");
            set->SetCurrentState(*state, shown(3), shown(4), shown(5));
        }
        // "4" and unknown codes restore nothing.
    }
}

// A view without SceneScroll is passed over silently; the other failures are logged under the
// operation's name. Callers must not use the sizes when this returns false.
bool GamePlayScene::Measure(Fit& fit, std::string_view operation) const {
    if (!SceneScroll) return false;
    engine::RectTransform* canvas = ChapterPlayLinks::Canvas();
    if (!canvas) {
        engine::Log::warning("view '" + gameObject()->name + "': no gameplay canvas for " +
                             std::string(operation));
        return false;
    }
    const engine::Rect canvasRect = canvas->rect();
    const engine::Rect picture = SceneScroll->rect();
    fit = {canvasRect.width, canvasRect.height, picture.width, picture.height};
    // These three are divisors or the base of the scale in the callers; an empty one would give an
    // endless or zero scale.
    if (fit.canvasWidth <= 0 || fit.canvasHeight <= 0 || fit.pictureWidth <= 0) {
        engine::Log::warning("view '" + gameObject()->name + "': empty canvas or picture for " +
                             std::string(operation));
        return false;
    }
    return true;
}

// A picture of 960 x 720 on a canvas of 1920 x 1080 gets rate 2 and height 1440, so the result is
// (1440 - 1080) / 2 = 180. It is negative when the scaled picture is lower than the canvas. The
// call also overwrites scale_rate.
float GamePlayScene::HalfOverflow(const Fit& fit) {
    scale_rate = fit.canvasWidth / fit.pictureWidth;
    return (fit.pictureHeight * scale_rate - fit.canvasHeight) / 2.0f;
}

// Needs SceneScroll; the callers have made sure of it through Measure.
void GamePlayScene::SetPosition(float x, float y) { SceneScroll->setLocalPosition({x, y, 0}); }

void GamePlayScene::Scale_Content(bool newgame) {
    Fit fit;
    if (!Measure(fit, "fitting")) return;
    // Below 1 when the canvas is wider than 16:9: 2400 x 1080 gives about 0.8, while 1440 x 1080
    // gives about 1.33.
    oth = kWideAspect / (fit.canvasWidth / fit.canvasHeight);
    float targetWidth = fit.canvasWidth;
    // A new game or a narrow canvas takes the design width, stretched on wide screens so that the
    // picture still fills them: 1600 x 720 has oth 0.8 and gets 1920 / 0.8 = 2400. Otherwise the
    // picture is made exactly as wide as the canvas.
    if (fit.canvasWidth < kDesignWidth || newgame)
        targetWidth = oth < 1.0f ? kDesignWidth / oth : kDesignWidth;
    const float scale = targetWidth / fit.pictureWidth;
    SceneScroll->setLocalScale({scale, scale, 1});
    scale_rate = scale;
    // Comes last, because scaling leaves the old offset in place.
    Change_Content_Position(which_position);
}

void GamePlayScene::Change_Content_Position(int pos) {
    Fit fit;
    if (!Measure(fit, "placing")) return;
    const float half = HalfOverflow(fit);
    float offset = 0;
    // Moving the picture up by the half overflow brings its bottom edge to the canvas's, moving it
    // down does the same for the top: 180 and -180 in a picture with 360 to spare. Centring leaves
    // newposition_y at its last value.
    if (pos == 1 || pos == 2) {
        offset = pos == 1 ? half : -half;
        newposition_y = offset;
    }
    SetPosition(0, offset);
}

void GamePlayScene::Change_SceneBackGround(int background_id, int sceneNo) {
    // -1 stands for the scene number in the current play state.
    if (sceneNo == -1) sceneNo = Common_Valuable::ply_cur_GPState().location_scene_no;
    auto sprite = Common_Resources::Get_BackGround_Sprite(sceneNo, background_id);
    if (!sprite) {
        engine::Log::warning("view '" + gameObject()->name + "': no background picture " +
                             std::to_string(background_id));
        // The picture shown so far stays.
        return;
    }
    if (BackGround) BackGround->sprite = std::move(sprite);
}

engine::Routine GamePlayScene::PanLeg(float start, float target, float speed, bool horizontal) {
    float offset = start;
    // The body runs before the test, so a leg without any distance still places the picture and
    // waits one step.
    do {
        // Clamping lands exactly on the target, which the loop's test for equality relies on. From
        // -180 towards 180 at speed 1 the steps are 1, 4 and 7, giving -179, -175 and -168.
        offset = target >= offset ? std::min(offset + speed, target) : std::max(offset - speed, target);
        speed += kPanAcceleration;
        horizontal ? SetPosition(offset, 0) : SetPosition(0, offset);
        co_await engine::WaitForSeconds(kPanStepSeconds);
    } while (offset != target);
}

engine::Routine GamePlayScene::Move_ContentPosition(int pos) {
    Fit fit;
    if (!Measure(fit, "panning")) co_return;
    // The end points are worked out once, so a canvas resized during the pan does not move them.
    const float bottom = HalfOverflow(fit);
    const float top = -bottom;
    engine::Image* overlay = ChapterPlayLinks::PanOverlay();
    // Stays on for the whole pan. Each case must leave by break, so that the line after the switch
    // turns it off again.
    if (overlay) overlay->setEnabled(true);
    switch (pos) {
        case 1:
            SetPosition(0, top);
            co_await PanLeg(top, bottom, 1, false);
            break;
        case 2:
            SetPosition(0, bottom);
            co_await PanLeg(bottom, top, 1, false);
            break;
        case 3:
            // There and back: the first leg starts slowly, the return leg at 15, and both speed up
            // on the way.
            SetPosition(0, bottom);
            co_await PanLeg(bottom, top, 1, false);
            co_await PanLeg(top, bottom, kReturnLegSpeed, false);
            break;
        case 4:
            SetPosition(0, top);
            co_await PanLeg(top, bottom, 1, false);
            co_await PanLeg(bottom, top, kReturnLegSpeed, false);
            break;
        // 10 to 12 jump to the centre, bottom and top without panning.
        case 10: Change_Content_Position(0); break;
        case 11: Change_Content_Position(1); break;
        case 12: Change_Content_Position(2); break;
        case 30:
        case 31: {
            // Sideways as far as the scaled picture reaches past the canvas.
            const float scaledWidth = fit.pictureWidth * SceneScroll->localScale().x;
            // Uses the scale in force, not scale_rate: HalfOverflow has just set that to the exact
            // canvas width, which would leave no room to pan. A scaled width of 2400 on a canvas
            // of 1920 gives 240; a picture no wider than the canvas stays at 0.
            const float limit = std::max(0.0f, (scaledWidth - fit.canvasWidth) / 2.0f);
            SetPosition(0, 0);
            co_await PanLeg(0, pos == 30 ? -limit : limit, 1, true);
            break;
        }
        default: SetPosition(0, 0); break;
    }
    if (overlay) overlay->setEnabled(false);
}

void GamePlayScene::HideAllSceneObjects() {
    // Does nothing unless the current branch is the chapter's last.
    if (!Common_Valuable::currentBranchData.isChapterLastBranch) return;
    for (const auto& object : sceneObjects)
        if (object) object->Toggle_OnClick(false);
}

GamePlaySceneObjects* GamePlayScene::FindSceneObjectWithID(std::string_view objID) const {
    // With a repeated id the first in the list wins, unlike in RestoreRecord; callers must expect
    // null.
    for (const auto& object : sceneObjects)
        if (object && object->sceneItemID == objID) return object.get();
    AltDebug::Debug::Log("NO SUCH ID IN SCENE " + std::string(objID));
    return nullptr;
}

void GamePlayScene::AddGamePlaySceneObject() {
    sceneObjects.clear();
    // The search starts one level above the picture, so objects placed beside it are found too.
    // Without a holder the list stays empty, as it was cleared before.
    engine::GameObject* holder = SceneScroll ? SceneScroll->gameObject()->parent() : nullptr;
    if (!holder) return;
    for (auto* object : holder->GetComponentsInChildren<GamePlaySceneObjects>(true)) {
        // Renaming an object changes its id here, and saved records with the old id no longer find
        // it.
        object->sceneItemID = IdFromName(object->gameObject()->name);
        sceneObjects.emplace_back(object);
    }
}
