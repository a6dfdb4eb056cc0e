#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/OrganPanel.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Slider;
}  // namespace engine

// A fight: the things of the location the player has picked up (hidden ones) fill up to four slots,
// each thrown once at the enemy for its damage. The outcome waits for the last throw: the enemy down
// (its hit points at 0) is success, else failure.
class ThrowItem_OrganPanel : public OrganPanel {
public:
    static constexpr std::size_t kSlots = 4;
    static constexpr float kFullHp = 100;
    static constexpr float kThrowWait = 1;

    engine::Ref<engine::Image> enemyBody;
    engine::Ref<engine::Button> enemyDown;
    engine::Ref<engine::Animator> hitAnimator;
    engine::Ref<engine::Slider> enemyHpBar;
    std::vector<engine::Ref<engine::GameObject>> itemList;
    std::vector<float> damageList;
    std::vector<float> damage;
    std::vector<engine::Ref<engine::Button>> projectileButtonSlots;
    std::string startTrigger, successTrigger, failureTrigger, enemyDownOnClickTigger;
    float enemyHpLeft = kFullHp;
    int buttonSlotIndex = 0;
    int throwCount = 0;
    bool clickable = true;

    std::vector<std::string> AuthoringProblems(std::span<const std::string> keys) const override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void FillSlots();
    engine::Routine ThrowAttack(int buttonIndex);
    void EnemyDown();
};

ENGINE_REGISTER_COMPONENT(ThrowItem_OrganPanel);
