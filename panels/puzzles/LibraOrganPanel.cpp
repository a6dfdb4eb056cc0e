/*
 * Compares the two loads, turns the result into an aim angle for the beam, and moves the beam
 * there over fixed steps. Balancing runs on enabling and shortly after a plate tap; SetRotateAim
 * stores the start and the aim and raises onChange, and FixedUpdate advances while that flag is
 * set. The blocker is enabled for as long as the turn lasts.
 */
#include "panels/puzzles/LibraOrganPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/Angles.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "panels/puzzles/PuzzleBinding.h"
#include "panels/puzzles/PuzzleReports.h"
#include "story/scene/GamePlaySceneObjects_ObjectSet.h"

namespace {
constexpr float kSameAngle = 0.001f;

float BeamReading(const engine::Ref<engine::GameObject>& beam) {
    return beam ? engine::angles::LocalZ(*beam->transform()) : 0.0f;
}
}  // namespace

void LibraOrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("rbLever", rbLever);
    r("plateLeft", plateLeft);
    r("plateRight", plateRight);
    r("leftPlateButton", leftPlateButton);
    r("rightPlateButton", rightPlateButton);
    r("leftChecker", leftChecker);
    r("rightChecker", rightChecker);
    r("blocker", blocker);
    r("successTrigger", successTrigger);
    r("speed", speed);
}

void LibraOrganPanel::Init() {
    const engine::Ref<LibraOrganPanel> self(this);
    PuzzleBinding::Bind(leftPlateButton, self, &LibraOrganPanel::PlateTapped);
    PuzzleBinding::Bind(rightPlateButton, self, &LibraOrganPanel::PlateTapped);
}

void LibraOrganPanel::PlateTapped() { StartCoroutine(CheckBalance()); }

engine::Routine LibraOrganPanel::CheckBalance() {
    engine::Log::info("CHECK BALANCE");
    // The loads are read after the wait, so a stateIndex changed within a tenth of a second of the
    // tap still counts.
    co_await engine::WaitForSeconds(0.1f);
    Balancing();
}

void LibraOrganPanel::OnEnable() { Balancing(); }

void LibraOrganPanel::Balancing() {
    const int left = leftChecker ? leftChecker->stateIndex : 0;
    const int right = rightChecker ? rightChecker->stateIndex : 0;
    SetRotateAim(left == right ? 0.0f : left > right ? kTilt : -kTilt);
}

void LibraOrganPanel::Blocking(bool on) {
    if (blocker) blocker->setEnabled(on);
}

void LibraOrganPanel::SetRotateAim(float newAngleZ) {
    const float reading = BeamReading(rbLever);
    engine::Log::info("ORIGINAL DEGREE : " + std::to_string(reading));
    engine::Log::info("Z DEGREE : " + std::to_string(newAngleZ));
    // A beam already level with equal loads starts no turn, so the success trigger does not fire
    // for it.
    if (std::abs(reading - newAngleZ) > kSameAngle) {
        engine::Log::info("SET ROTATE");
        startAngleZ = reading;
        targetAngleZ = newAngleZ;
        if (rbLever) zAim = rbLever->transform()->localEulerAngles();
        onChange = true;
        Blocking(true);
    }
    // The beam reads back in the range 0 to 360, so an aim of -20 is compared as 340; without this
    // a turn to a negative angle would not be seen to end.
    compareDegree = targetAngleZ < 0 ? targetAngleZ + 360 : targetAngleZ;
    engine::Log::info(std::string(targetAngleZ < 0 ? "COMPARE DEGREE 360 IS : " : "COMPARE DEGREE IS : ") +
                      std::to_string(compareDegree));
}

void LibraOrganPanel::FixedUpdate() {
    if (!onChange) return;
    for (const auto& plate : {plateLeft, plateRight})
        if (plate) plate->transform()->setLocalEulerAngles({0, 1, 0});
    // At speed 0.05 a turn from 0 to 20 moves one degree per step; the cap makes the last step
    // land on the aim itself.
    interval = std::min(interval + speed, 1.0f);
    const float angle = engine::angles::LerpAngle(startAngleZ, targetAngleZ, interval);
    if (rbLever) rbLever->transform()->setLocalEulerAngles({zAim.x, zAim.y, angle});
    // Read back as the beam shows it: a beam brought round to 360 reads 0 and so comes to rest.
    const float reading = BeamReading(rbLever);
    engine::Log::info("ANGLE COMPARE : " + std::to_string(reading) + " / " + std::to_string(targetAngleZ));
    engine::Log::info("ANGLE COMPARE : " + std::to_string(std::ceil(reading - compareDegree)));
    if (std::abs(reading - compareDegree) > kSameAngle) return;
    engine::Log::info("FINISHED : " + std::to_string(reading));
    onChange = false;
    Blocking(false);
    interval = 0;
    // A beam resting at 20 or 340 stops here; only a level one reaches the trigger.
    if (std::abs(reading) > kSameAngle) return;
    engine::Log::info("BALANCED UNLOCKED");
    PuzzleReports::Fire(successTrigger);
}
