/*
 * Runs the final fight as a numbered sequence that player taps move forward. Init collects the
 * found weapons into slots, ThrowAttack and SlideButtonOnClick set partOwed_ and ask for the next
 * part, and PlayFull plays it and sets the number that follows. Three throws lead to the timing
 * game, two hits there lead to the fourth throw, and part 7 turns the remaining health into part 8
 * for defeat or 9 for victory. The throw count, the try count and the health are shared by all
 * these steps, so damage has to be applied before a part is asked for.
 */
#include "gameplay/LastFightPanel.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/media/Animator.h"
#include "engine/resources/AssetField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "foundation/AltDebug.h"
#include "panels/cutscenes/CutsceneSound.h"

namespace {

void SetShown(engine::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

template <class Component>
void SetShown(const engine::Ref<Component>& component, bool shown) {
    if (component) component->gameObject()->SetActive(shown);
}

}  // namespace

// Lists the authored fields after those of the base panel. The fight's running state, such as
// damage, throwCount and enemyHpLeft, is not listed.
void LastFightPanel::reflect(engine::Reflector& r) {
    AnimationPanel::reflect(r);
    r("itemList", itemList);
    r("damageList", damageList);
    r("itemSprites", itemSprites);
    r("itemIcons", itemIcons);
    r("projectileButtonSlots", projectileButtonSlots);
    r("enemyHpBar", enemyHpBar);
    r("hitAnimator", hitAnimator);
    r("qteSlider", qteSlider);
    r("qteButton", qteButton);
    r("qteIcon", qteIcon);
    r("QTEWait", QTEWait);
    r("QTEAttack", QTEAttack);
    r("QTEMiss", QTEMiss);
    r("qteSpeed", qteSpeed);
    r("particleRay", particleRay);
    r("lastSplash", lastSplash);
    r("enemyDown", enemyDown);
    r("throwSoundID", throwSoundID);
    r("qteHitSoundID", qteHitSoundID);
    r("qteMissSoundID", qteMissSoundID);
    r("successTrigger", successTrigger);
    r("failureTrigger", failureTrigger);
    r("enemyDownOnClickTrigger", enemyDownOnClickTrigger);
}

// Compares list lengths only; an empty reference inside a list is not reported. Lists of 5, 5 and
// 4 entries give one problem, however many entries are missing.
std::vector<std::string> LastFightPanel::AuthoringProblems() const {
    std::vector<std::string> problems;
    if (damageList.size() != itemList.size() || itemSprites.size() != itemList.size())
        problems.push_back("itemList, damageList and itemSprites have " + std::to_string(itemList.size()) +
                           ", " + std::to_string(damageList.size()) + " and " +
                           std::to_string(itemSprites.size()) + " entries; each weapon needs all three");
    if (itemIcons.size() != projectileButtonSlots.size())
        problems.push_back("itemIcons and projectileButtonSlots have " + std::to_string(itemIcons.size()) +
                           " and " + std::to_string(projectileButtonSlots.size()) +
                           " entries; each slot needs a picture and a button");
    return problems;
}

void LastFightPanel::Init() {
    engine::Log::info("SHOW START ANIM PART : " + std::to_string(animationPart));
    // Parts 8 and 9 are outcomes and need no weapons, so a panel restored there skips the fight's
    // setup.
    if (animationPart <= 7) {
        engine::Log::info("AS NEW");
        const std::size_t slots = std::min<std::size_t>(kSlots, itemIcons.size());
        // Packs the found weapons into slots without gaps, the size of damage being the next free
        // slot. If only entries 0 and 2 are hidden, slot 0 gets damageList[0] and slot 1 gets
        // damageList[2]. Later code therefore indexes damage by slot, not by position in itemList.
        for (std::size_t k = 0; k < itemList.size() && damage.size() < slots; ++k) {
            const auto& weapon = itemList[k];
            if (!weapon || weapon->activeSelf()) continue;
            damage.push_back(k < damageList.size() ? damageList[k] : 0.0f);
            if (itemIcons[damage.size() - 1] && k < itemSprites.size())
                itemIcons[damage.size() - 1]->sprite = itemSprites[k];
        }
        buttonSlotIndex = static_cast<int>(damage.size());
        const engine::Ref<LastFightPanel> self(this);
        for (int slot = 0; slot < buttonSlotIndex; ++slot) {
            const auto& button = projectileButtonSlots[static_cast<std::size_t>(slot)];
            if (!button) continue;
            button->onClick.AddListener([self, slot] {
                if (self) self->StartCoroutine(self->ThrowAttack(slot));
            });
        }
        enemyHpLeft = 100;
        if (qteButton)
            qteButton->onClick.AddListener([self] {
                if (self) self->SlideButtonOnClick();
            });
    }
    // Wired for every part, because a panel restored at the victory part shows this button too.
    if (enemyDown) {
        const engine::Ref<LastFightPanel> self(this);
        enemyDown->onClick.AddListener([self] {
            if (self) FireTriggers(self->enemyDownOnClickTrigger);
        });
    }
    if (Background) ResizePanelBackground(Background->gameObject()->GetComponent<engine::Image>());
}

void LastFightPanel::ToggleProjectileButton(bool toggle) {
    for (const auto& button : projectileButtonSlots) SetShown(button, toggle);
}

void LastFightPanel::ShowFightParts(bool show) {
    SetShown(enemyHpBar, show);
    SetShown(particleRay.get(), show);
}

void LastFightPanel::Defeat(std::string_view failPoint) {
    ShowFightParts(false);
    engine::Log::info(std::string(failPoint));
    FireTriggers(failureTrigger);
}

engine::Routine LastFightPanel::PlayFull() {
    engine::Log::info("PLAY ANIM PART : " + std::to_string(animationPart));
    auto trigger = [this](std::string_view name) {
        if (hitAnimator) hitAnimator->SetTrigger(name);
    };
    // The outcome parts lie outside this gate, so they play from part 7 or after a restore without
    // a tap. Reading partOwed_ also clears it, which makes one tap pay for one part.
    if (animationPart >= 1 && animationPart <= 7) {
        if (!begun_) {
            // The fight lives in the panel until its outcome: one restored in its middle starts over.
            animationPart = 1;
        } else if (animationPart > 1 && !std::exchange(partOwed_, false)) {
            // Only the fight's own throws and strikes play on; a story play now is the line that
            // began the fight run again after a restore.
            engine::Log::info("the fight is under way; part " + std::to_string(animationPart) +
                              " waits for its tap");
            co_return;
        }
    }
    switch (animationPart) {
        case 1:
            begun_ = true;
            if (damage.empty()) {
                // Nothing to throw: the fight could never go on, so it is lost at once.
                animationPart = 8;
                ToggleProjectileButton(false);
                Defeat("FAIL POINT 0: no weapon found");
                break;
            }
            animationPart = 2;
            ToggleProjectileButton(true);
            ShowFightParts(true);
            break;
        case 2:
        case 3:
        case 4: {
            // Parts 2, 3 and 4 play SetShake1, SetShake2 and SetShake3. The third leaves part 5,
            // which waits for the first hit in the timing game.
            const int shake = animationPart - 1;
            engine::Log::info("PLAY SHAKE " + std::to_string(shake));
            ++animationPart;
            trigger("SetShake" + std::to_string(shake));
            break;
        }
        case 5:
            animationPart = 6;
            trigger("SetShake4a");
            co_await halfSec;
            // The marker moves again half a second before the button takes taps. When the tries
            // are used up this call ends in defeat instead: two misses followed by a first hit
            // still lose.
            ContinueQTE();
            co_await halfSec;
            if (qteButton) qteButton->interactable = true;
            break;
        case 6:
            animationPart = 7;
            trigger("SetShake4b");
            co_await halfSec;
            SetShown(lastSplash.get(), true);
            co_await oneSec;
            SetShown(lastSplash.get(), false);
            SetShown(qteSlider, false);
            SetShown(qteButton, false);
            // The third throw left this false, so the last weapon can be thrown only from here on.
            clickable = true;
            break;
        case 7: {
            // The fourth throw has already lowered the health. Damages of 20, 30, 25 and 25 bring
            // 100 down to 0 and lead to part 9; any remainder leads to part 8.
            const bool beaten = enemyHpLeft <= 0;
            animationPart = beaten ? 9 : 8;
            // Saved before the waits, so leaving during the animation cannot bring back an
            // undecided fight.
            AnimationPartSave();
            trigger("SetShake4c");
            co_await halfSec;
            if (beaten) {
                trigger("SetShake5");
                co_await engine::WaitForSeconds(1.5f);
            }
            PlayNextPart();
            break;
        }
        case 8:
            ShowFightParts(false);
            engine::Log::info("FAIL POINT 1");
            ToggleProjectileButton(false);
            FireTriggers(failureTrigger);
            break;
        case 9:
            if (hitAnimator) hitAnimator->gameObject()->SetActive(false);
            SetShown(enemyDown, true);
            SetShown(particleRay.get(), false);
            ToggleProjectileButton(false);
            FireTriggers(successTrigger);
            break;
        default: break;
    }
}

void LastFightPanel::EnemyTakeDamage(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if (slot < itemIcons.size() && itemIcons[slot]) itemIcons[slot]->gameObject()->SetActive(false);
    const float hit = slot < damage.size() ? damage[slot] : 0.0f;
    // Health stops at zero, which is what part 7 tests for; the bar gets it as a fraction, so 75
    // shows as 0.75.
    enemyHpLeft = std::max(enemyHpLeft - hit, 0.0f);
    if (enemyHpBar) enemyHpBar->setValue(enemyHpLeft / 100);
}

// One throw at a time: clickable closes all slots at once, while the thrown slot's own button
// stays disabled so that its weapon cannot be used twice.
engine::Routine LastFightPanel::ThrowAttack(int buttonIndex) {
    if (!clickable) co_return;
    clickable = false;
    const auto slot = static_cast<std::size_t>(buttonIndex);
    if (slot < projectileButtonSlots.size() && projectileButtonSlots[slot])
        projectileButtonSlots[slot]->interactable = false;
    ++throwCount;
    EnemyTakeDamage(buttonIndex);
    CutsceneSound::PlaySound(throwSoundID);
    // Must be set before PlayNextPart, or PlayFull takes the request for a repeated story play and
    // returns.
    partOwed_ = true;
    PlayNextPart();
    co_await oneSec;
    const int found = static_cast<int>(damage.size());
    // Only four found weapons can win. With three, the third throw gives throwCount 3 and found 3,
    // so the fight is lost here and the timing game never opens; with four, the same throw opens
    // it.
    if (found > 3 || throwCount < found) {
        if (throwCount == 3) {
            SetShown(qteSlider, true);
            SetShown(qteButton, true);
            startQTE = true;
        } else if (throwCount < 3) {
            clickable = true;
        }
    } else {
        ToggleProjectileButton(false);
        Defeat("FAIL POINT 2");
    }
}

void LastFightPanel::Update() {
    if (!startQTE || !qteSlider) return;
    // Moves the marker one step per call and turns it at the ends. From 0.98 a step of 0.03 gives
    // 1.01, which is held at 1 before the marker heads left.
    float value = qteSlider->value() + (qteDirectionLeft ? -qteSpeed : qteSpeed);
    if (value <= -1) {
        value = -1;
        qteDirectionLeft = false;
    } else if (value >= 1) {
        value = 1;
        qteDirectionLeft = true;
    }
    qteSlider->setValue(value);
}

void LastFightPanel::SlideButtonOnClick() {
    engine::Log::info("SLIDE BUTTON ON CLICK");
    startQTE = false;
    // Hits and misses both use up a try.
    ++qteAttackCount;
    if (qteButton) qteButton->interactable = false;
    // Without a slider the marker counts as 1, outside the window, so the strike is a miss.
    const float marker = qteSlider ? qteSlider->value() : 1.0f;
    if (marker > -kHitWindow && marker < kHitWindow) {
        CutsceneSound::PlaySound(qteHitSoundID);
        if (qteIcon) qteIcon->sprite = QTEAttack;
        partOwed_ = true;
        PlayNextPart();
    } else {
        CutsceneSound::PlaySound(qteMissSoundID);
        StartCoroutine(QteMissed());
    }
}

// Shows the miss for half a second, then restarts the marker or ends the fight through
// ContinueQTE.
engine::Routine LastFightPanel::QteMissed() {
    if (qteIcon) qteIcon->sprite = QTEMiss;
    co_await halfSec;
    ContinueQTE();
    co_await halfSec;
    if (qteButton) qteButton->interactable = true;
}

void LastFightPanel::ContinueQTE() {
    // Checked before each new try, so two hits must come within three strikes: a third strike is
    // allowed at a count of 2, and a count of 3 ends the fight.
    if (qteAttackCount > 2) {
        Defeat("FAIL POINT 3");
        return;
    }
    startQTE = true;
    if (qteIcon) qteIcon->sprite = QTEWait;
}
