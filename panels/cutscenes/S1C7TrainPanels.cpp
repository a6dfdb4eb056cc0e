/*
 * Moves trains and backgrounds step by step towards marker points, in two panels. The first
 * alternates between two parts: a train that sinks and grows, then a sideways pan of two
 * backgrounds. The second runs three parts in turn: an image comes out of the dark, then nears its
 * end point in two stages. Its colour, scale and position are members, so parts 2 and 3 carry on
 * from where the part before left them. Both panels work out beforehand whether the train can
 * reach its end, and do not start the loop if it cannot.
 */
#include "panels/cutscenes/S1C7TrainPanels.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/Common_Valuable.h"
#include "panels/cutscenes/AuthoringChecks.h"

namespace {

// Positions are local to each object's parent, so a marker and what is moved to it match only when
// their parents share a space.
engine::Vector2 Place(const engine::RectTransform& point) {
    const engine::Vector3 p = point.localPosition();
    return {p.x, p.y};
}

void PutAt(engine::RectTransform& moved, engine::Vector2 at) { moved.setLocalPosition({at.x, at.y, 0}); }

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
    // The first pair is written out because its type fixes that of the braced entries after it.
    // MingShadowsobjects is not listed, as Pan works without it.
    for (const auto& [field, set] : {std::pair{"TrainImage_Background", bool(TrainImage_Background)},
                                     {"MingImage_Background", bool(MingImage_Background)},
                                     {"Train", bool(Train)},
                                     {"TrainStartPoint", bool(TrainStartPoint)},
                                     {"TrainEndPoint", bool(TrainEndPoint)},
                                     {"Camera_CenterPoint", bool(Camera_CenterPoint)},
                                     {"Mingstartpoint", bool(Mingstartpoint)}})
        AuthoringChecks::Set(out, field, set);
    // The pan's step grows by 0.1 each time, so it always passes Camera_CenterPoint in the end.
    if (TrainStartPoint && TrainEndPoint && TrainNeverArrives())
        out.push_back(
            "traintranslatespeed is " + AuthoringChecks::Shown(traintranslatespeed) +
            " and TrainEndPoint lies below its first step from TrainStartPoint; the train never sinks "
            "past TrainEndPoint and the play never ends");
    return out;
}

// Applies the test of TrainRun's loop to the height after one step, so both points must be set.
// With a speed of -10, a start at 0 and an end at 5, the first step lands on 10, not below 5, and
// the answer is true.
bool S1C7MingSaveAnimationPanel::TrainNeverArrives() const {
    // A train that does not sink can only pass its end in the first step.
    return traintranslatespeed <= 0 &&
           Place(*TrainStartPoint).y - traintranslatespeed >= Place(*TrainEndPoint).y;
}

void S1C7MingSaveAnimationPanel::Init() {
    if (!Common_Valuable::inTitleScene) Scale_Content();
}

// Runs in part 1 and again as Pan begins, so a pan starts from the markers even after an earlier
// one moved the backgrounds.
void S1C7MingSaveAnimationPanel::PlaceBackgrounds() {
    if (TrainImage_Background && Camera_CenterPoint)
        PutAt(*TrainImage_Background, Place(*Camera_CenterPoint));
    if (MingImage_Background && Mingstartpoint) PutAt(*MingImage_Background, Place(*Mingstartpoint));
}

// Holds no co_await or co_return, so it is a plain function: the part changes and the routine
// starts at the call itself, and the caller gets the base panel's routine.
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
    if (!Train || !TrainStartPoint || !TrainEndPoint || TrainNeverArrives()) co_return;  // refused
    engine::Vector2 at = Place(*TrainStartPoint);
    float scale = 1;
    PutAt(*Train, at);
    Train->setLocalScale({scale, scale, 0});
    // Ends once the train is below the end point; level with it is not enough. From 100 to 10 in
    // steps of 30 it goes 70, 40, 10, -20.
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
    if (!TrainImage_Background || !MingImage_Background || !Camera_CenterPoint) co_return;  // refused
    PlaceBackgrounds();
    float step = Cameratranslatespeed;
    if (MingShadowsobjects) MingShadowsobjects->SetActive(true);
    // The pan speeds up as it goes. With a first step of 1 and MingImage_Background 10 to the
    // right of the centre, seven steps cover 9.1 and the eighth ends the pan 0.8 past it.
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
    if (StartPoint && EndPoint && NeverArrives())
        out.push_back(
            "translatespeed is " + AuthoringChecks::Shown(translatespeed) +
            " and EndPoint lies below the train's first steps from StartPoint; the train never comes "
            "down to EndPoint and the play never ends");
    AuthoringChecks::Positive(out, "colorspeed", colorspeed);
    return out;
}

// Both points must be set. From 0 to 10, a speed of -4 puts the train at 4 and then 8, within the
// limits of 5 and 10, so it arrives; -6 puts it at 6, above 5, so it does not.
bool S1C7TrainBoAnimationPanel::NeverArrives() const {
    if (translatespeed > 0) return false;
    // Not coming down, the train arrives only in the first step of each approach: part 2 from
    // StartPoint to halfway, part 3 from there on to EndPoint.
    const float from = Place(*StartPoint).y, to = Place(*EndPoint).y;
    const float afterHalf = from - translatespeed;
    return afterHalf > from + (to - from) * 0.5f || afterHalf - translatespeed > to;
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
        default: break;
    }
    co_return;
}

engine::Routine S1C7TrainBoAnimationPanel::Emerge() {
    if (!TrainImage || colorspeed <= 0) co_return;  // refused by the chapter
    do {
        // Alpha rises twice as fast as the colours: at 0.125 a step, four steps end at red 0.5 and
        // alpha 1, a half-lit but opaque image.
        TempColor = {TempColor.r + colorspeed, TempColor.g + colorspeed, TempColor.b + colorspeed,
                     TempColor.a + 2 * colorspeed};
        if (TrainImage) TrainImage->color = TempColor;
        co_await engine::WaitForSeconds(refreshspeed);
    } while (TrainImage && TrainImage->color.r < 0.5f);
}

engine::Routine S1C7TrainBoAnimationPanel::Approach(float progress) {
    if (!TrainImage || !StartPoint || !EndPoint || NeverArrives()) co_return;  // refused
    const engine::Vector2 from = Place(*StartPoint), to = Place(*EndPoint);
    // The target is a share of the whole way, not of what is left. From 100 to 0 in steps of 30,
    // part 2 aims at 50 and stops at 40; part 3 goes on from there, aims at 0 and stops at -20.
    const float targetY = from.y + (to.y - from.y) * progress;
    do {
        TempColor = {TempColor.r + colorspeed, TempColor.g + colorspeed, TempColor.b + colorspeed,
                     TempColor.a + colorspeed};
        tempscale = {tempscale.x + scalespeed, tempscale.y + scalespeed};
        // The x stays that of the start point, so the end point's x has no effect on the path.
        tempposition = {from.x, tempposition.y - translatespeed};
        Apply();
        co_await engine::WaitForSeconds(refreshspeed);
    } while (TrainImage && Place(*TrainImage->rectTransform()).y > targetY);
}
