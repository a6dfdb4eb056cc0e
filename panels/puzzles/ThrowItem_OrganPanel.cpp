/*
 * Lets the player throw picked-up things at an enemy and decides the fight after the last throw.
 * FillSlots packs those things into the button slots without gaps, and damage runs parallel to the
 * filled slots. Init has to call it before adding listeners, because the size of damage tells how
 * many buttons throw. Each click starts ThrowAttack, which lowers enemyHpLeft, waits, and then
 * either allows the next throw, fires the failure trigger or calls EnemyDown.
 */
#include "panels/puzzles/ThrowItem_OrganPanel.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "panels/puzzles/PuzzleReports.h"

void ThrowItem_OrganPanel::reflect(engine::Reflector& r) {
    OrganPanel::reflect(r);
    r("enemyBody", enemyBody);
    r("enemyDown", enemyDown);
    r("hitAnimator", hitAnimator);
    r("enemyHpBar", enemyHpBar);
    r("itemList", itemList);
    r("damageList", damageList);
    r("projectileButtonSlots", projectileButtonSlots);
    r("startTrigger", startTrigger);
    r("successTrigger", successTrigger);
    r("failureTrigger", failureTrigger);
    r("enemyDownOnClickTigger", enemyDownOnClickTigger);
}

std::vector<std::string> ThrowItem_OrganPanel::AuthoringProblems(std::span<const std::string>) const {
    if (damageList.size() >= itemList.size()) return {};
    return {"damageList holds " + std::to_string(damageList.size()) + " damages for " +
            std::to_string(itemList.size()) + " things of itemList"};
}

void ThrowItem_OrganPanel::Init() {
    PuzzleReports::LogAuthoringProblems(*gameObject(), AuthoringProblems({}));
    FillSlots();
    const engine::Ref<ThrowItem_OrganPanel> self(this);
    // Buttons beyond the filled slots get no listener: with two things picked up and four buttons,
    // only buttons 0 and 1 throw.
    for (std::size_t i = 0; i < damage.size() && i < projectileButtonSlots.size(); ++i) {
        if (!projectileButtonSlots[i]) continue;
        engine::Log::info("TELL ME I : " + std::to_string(i));
        const int slot = static_cast<int>(i);
        projectileButtonSlots[i]->onClick.AddListener([self, slot] {
            if (self) self->StartCoroutine(self->ThrowAttack(slot));
        });
    }
    enemyHpLeft = kFullHp;
    PuzzleReports::Fire(startTrigger);
}

void ThrowItem_OrganPanel::FillSlots() {
    for (std::size_t i = 0; i < itemList.size(); ++i) {
        // Stops at the smaller of kSlots and the number of buttons, which also keeps the slot
        // index below valid.
        if (static_cast<std::size_t>(buttonSlotIndex) >= std::min(kSlots, projectileButtonSlots.size()))
            break;
        const engine::GameObject* thing = itemList[i].get();
        if (!thing || thing->activeSelf()) continue;  // still lying there: not picked up
        if (i >= damageList.size()) {
            engine::Log::error("throw panel '" + gameObject()->name + "': no damage for '" + thing->name +
                               "'; skipped");
            continue;
        }
        // Added in step with buttonSlotIndex, not with i. If things 0 and 2 were picked up, the
        // damage of thing 2 becomes damage[1] and belongs to button 1.
        damage.push_back(damageList[i]);
        const auto* picture = thing->GetComponent<engine::Image>();
        // A missing picture only leaves the button's sprite unchanged; the slot is still filled
        // and can be thrown.
        if (auto& slot = projectileButtonSlots[static_cast<std::size_t>(buttonSlotIndex)]; slot && picture)
            if (auto* shown = slot->gameObject()->GetComponent<engine::Image>())
                shown->sprite = picture->sprite;
        ++buttonSlotIndex;
    }
}

engine::Routine ThrowItem_OrganPanel::ThrowAttack(int buttonIndex) {
    if (!clickable) co_return;
    // Stays false through the wait, so clicks on other slots during a throw are ignored.
    clickable = false;
    ++throwCount;
    const auto slot = static_cast<std::size_t>(buttonIndex);
    if (projectileButtonSlots[slot]) projectileButtonSlots[slot]->gameObject()->SetActive(false);
    // Held at 0, so a hit of 35 on 20 points left gives 0. The bar takes a fraction: 65 points
    // left show as 0.65.
    enemyHpLeft = std::max(0.0f, enemyHpLeft - damage[slot]);
    if (enemyHpBar) enemyHpBar->setValue(enemyHpLeft / kFullHp);
    if (hitAnimator) hitAnimator->SetTrigger("SetShake");
    co_await engine::WaitForSeconds(kThrowWait);
    // Zero points do not end the fight early. With damages 60, 50 and 10 the enemy is at 0 after
    // the second throw, but EnemyDown waits for the third. After the last throw clickable stays
    // false.
    if (static_cast<std::size_t>(throwCount) < damage.size()) {
        clickable = true;
        co_return;
    }
    if (enemyHpLeft > 0) {
        PuzzleReports::Fire(failureTrigger);
        co_return;
    }
    EnemyDown();
}

void ThrowItem_OrganPanel::EnemyDown() {
    if (enemyBody) enemyBody->setEnabled(false);
    if (enemyHpBar) enemyHpBar->gameObject()->SetActive(false);
    if (enemyDown) enemyDown->gameObject()->SetActive(true);
    PuzzleReports::Fire(successTrigger);
    // Success has already been fired, so a missing enemyDown costs only the trigger on its click.
    if (!enemyDown) return;
    const engine::Ref<ThrowItem_OrganPanel> self(this);
    enemyDown->onClick.AddListener([self] {
        if (self) PuzzleReports::Fire(self->enemyDownOnClickTigger);
    });
}
