#include "panels/cutscenes/S1C7TrainPanels.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Valuable.h"
#include "panels/cutscenes/AuthoringChecks.h"

namespace {

engine::Vector2 Place(const engine::RectTransform& point) {
    const engine::Vector3 p = point.localPosition();
    return {p.x, p.y};
}

void PutAt(engine::RectTransform& moved, engine::Vector2 at) { moved.setLocalPosition({at.x, at.y, 0}); }

// A motion that ends when it passes below `end` needs its start above it.
void Below(std::vector<std::string>& out, const char* end, const engine::RectTransform* endPoint, const char* start,
           const engine::RectTransform* startPoint) {
    if (endPoint && startPoint && Place(*endPoint).y > Place(*startPoint).y)
        out.push_back(std::string(end) + " lies above " + start + "; the motion sinks and would never reach it");
}

}  // namespace

// ---- S1C7MingSaveAnimationPanel

void S1C7MingSaveAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("TrainImage_Background", TrainImage_Background);
    r("MingImage_Background", MingImage_Background);
    r("Train", Train);
    r("TrainStartPoint", TrainStartPoint);
    r("TrainEndPoint", TrainEndPoint);
    r("Camera_CenterPoint", Camera_CenterPoint);
    r("Mingstartpoint", Mingstartpoint);
    r("traintranslatespeed", traintranslatespeed);
    r("trainscalespeed", trainscalespeed);
    r("trainrefreshspeed", trainrefreshspeed);
    r("Cameratranslatespeed", Cameratranslatespeed);
    r("Camerarefreshspeed", Camerarefreshspeed);
    r("MingShadowsobjects", MingShadowsobjects);
}

std::vector<std::string> S1C7MingSaveAnimationPanel::AuthoringProblems() const {
    std::vector<std::string> out;
    for (const auto& [field, set] : {std::pair{"TrainImage_Background", bool(TrainImage_Background)},
                                     {"MingImage_Background", bool(MingImage_Background)}, {"Train", bool(Train)},
                                     {"TrainStartPoint", bool(TrainStartPoint)}, {"TrainEndPoint", bool(TrainEndPoint)},
                                     {"Camera_CenterPoint", bool(Camera_CenterPoint)},
                                     {"Mingstartpoint", bool(Mingstartpoint)}})
        AuthoringChecks::Set(out, field, set);
    AuthoringChecks::Positive(out, "traintranslatespeed", traintranslatespeed);
    AuthoringChecks::Positive(out, "Cameratranslatespeed", Cameratranslatespeed);
    Below(out, "TrainEndPoint", TrainEndPoint.get(), "TrainStartPoint", TrainStartPoint.get());
    if (Camera_CenterPoint && Mingstartpoint && Place(*Mingstartpoint).x < Place(*Camera_CenterPoint).x)
        out.push_back("Mingstartpoint lies left of Camera_CenterPoint; the pan moves left and would never pass it");
    return out;
}

void S1C7MingSaveAnimationPanel::Init() {
    if (!Common_Valuable::inTitleScene) Scale_Content();
}

void S1C7MingSaveAnimationPanel::PlaceBackgrounds() {
    if (TrainImage_Background && Camera_CenterPoint) PutAt(*TrainImage_Background, Place(*Camera_CenterPoint));
    if (MingImage_Background && Mingstartpoint) PutAt(*MingImage_Background, Place(*Mingstartpoint));
}

engine::Routine S1C7MingSaveAnimationPanel::PlayFull() {
    if (animationPart == 1) {
        animationPart = 2;
        PlaceBackgrounds();
        StartCoroutine(TrainRun());
    } else if (animationPart == 2) {
        animationPart = 1;
        StartCoroutine(Pan());
    }
    return AnimationPanel::PlayFull();
}

engine::Routine S1C7MingSaveAnimationPanel::TrainRun() {
    if (!Train || !TrainStartPoint || !TrainEndPoint || traintranslatespeed <= 0) co_return;  // refused
    engine::Vector2 at = Place(*TrainStartPoint);
    float scale = 1;
    PutAt(*Train, at);
    Train->setLocalScale({scale, scale, 0});
    do {
        scale += trainscalespeed;
        at.y -= traintranslatespeed;
        if (!Train) co_return;
        Train->setLocalScale({scale, scale, 0});
        PutAt(*Train, at);
        co_await engine::WaitForSeconds(trainrefreshspeed);
    } while (Train && TrainEndPoint && Place(*Train).y >= Place(*TrainEndPoint).y);
}

engine::Routine S1C7MingSaveAnimationPanel::Pan() {
    if (!TrainImage_Background || !MingImage_Background || !Camera_CenterPoint || Cameratranslatespeed <= 0)
        co_return;  // refused by the chapter
    PlaceBackgrounds();
    float step = Cameratranslatespeed;
    if (MingShadowsobjects) MingShadowsobjects->SetActive(true);
    do {
        for (engine::RectTransform* moved : {TrainImage_Background.get(), MingImage_Background.get()})
            if (moved) PutAt(*moved, {Place(*moved).x - step, Place(*moved).y});
        step += 0.1f;
        co_await engine::WaitForSeconds(Camerarefreshspeed);
    } while (MingImage_Background && Camera_CenterPoint &&
             Place(*MingImage_Background).x >= Place(*Camera_CenterPoint).x);
    if (MingShadowsobjects) MingShadowsobjects->SetActive(false);
}

// ---- S1C7TrainBoAnimationPanel

void S1C7TrainBoAnimationPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("TrainImage", TrainImage);
    r("StartPoint", StartPoint);
    r("EndPoint", EndPoint);
    r("scalespeed", scalespeed);
    r("translatespeed", translatespeed);
    r("colorspeed", colorspeed);
    r("refreshspeed", refreshspeed);
}

std::vector<std::string> S1C7TrainBoAnimationPanel::AuthoringProblems() const {
    std::vector<std::string> out;
    AuthoringChecks::Set(out, "TrainImage", static_cast<bool>(TrainImage));
    AuthoringChecks::Set(out, "StartPoint", static_cast<bool>(StartPoint));
    AuthoringChecks::Set(out, "EndPoint", static_cast<bool>(EndPoint));
    AuthoringChecks::Positive(out, "translatespeed", translatespeed);
    AuthoringChecks::Positive(out, "colorspeed", colorspeed);
    Below(out, "EndPoint", EndPoint.get(), "StartPoint", StartPoint.get());
    return out;
}

void S1C7TrainBoAnimationPanel::Apply() {
    if (!TrainImage) return;
    TrainImage->color = TempColor;
    engine::RectTransform* train = TrainImage->rectTransform();
    train->setLocalScale({tempscale.x, tempscale.y, 0});
    PutAt(*train, tempposition);
}

engine::Routine S1C7TrainBoAnimationPanel::PlayFull() {
    switch (animationPart) {
        case 1:
            animationPart = 2;
            TempColor = {0, 0, 0, 0};
            tempposition = StartPoint ? Place(*StartPoint) : tempposition;
            tempscale = {0.1f, 0.1f};
            Apply();
            StartCoroutine(Emerge());
            break;
        case 2:
            animationPart = 3;
            StartCoroutine(Approach(0.5f));
            break;
        case 3:
            animationPart = 1;
            StartCoroutine(Approach(1));
            break;
        default:
            break;
    }
    co_return;
}

engine::Routine S1C7TrainBoAnimationPanel::Emerge() {
    if (!TrainImage || colorspeed <= 0) co_return;  // refused by the chapter
    do {
        TempColor = {TempColor.r + colorspeed, TempColor.g + colorspeed, TempColor.b + colorspeed,
                     TempColor.a + 2 * colorspeed};
        if (TrainImage) TrainImage->color = TempColor;
        co_await engine::WaitForSeconds(refreshspeed);
    } while (TrainImage && TrainImage->color.r < 0.5f);
}

engine::Routine S1C7TrainBoAnimationPanel::Approach(float progress) {
    if (!TrainImage || !StartPoint || !EndPoint || translatespeed <= 0) co_return;  // refused
    const engine::Vector2 from = Place(*StartPoint), to = Place(*EndPoint);
    const float targetY = from.y + (to.y - from.y) * progress;
    do {
        TempColor = {TempColor.r + colorspeed, TempColor.g + colorspeed, TempColor.b + colorspeed,
                     TempColor.a + colorspeed};
        tempscale = {tempscale.x + scalespeed, tempscale.y + scalespeed};
        tempposition = {from.x, tempposition.y - translatespeed};
        Apply();
        co_await engine::WaitForSeconds(refreshspeed);
    } while (TrainImage && Place(*TrainImage->rectTransform()).y > targetY);
}
