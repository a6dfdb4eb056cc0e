#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "story/scene/AnimationPanel.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Slider;
class Sprite;
}  // namespace engine

// The chapter's final fight, a cut-scene panel: the player throws the weapons found in the chapter
// at the enemy, lands two strikes in a timing game within three tries, then throws the last weapon.
// The enemy's health decides; the outcome fires the victory or defeat triggers. Only part 7 saves
// (the outcome part), so a resumed game replays the outcome; one resumed before it starts the fight
// over. After part 1 only the fight's own taps play its parts up to the outcome.
class LastFightPanel : public AnimationPanel {
public:
    static constexpr int kSlots = 4;
    static constexpr float kHitWindow = 0.2f;

    // The chapter's weapons (found once hidden), their damages and pictures, entry by entry.
    std::vector<engine::Ref<engine::GameObject>> itemList;
    std::vector<float> damageList;
    std::vector<std::shared_ptr<engine::Sprite>> itemSprites;
    // The weapon slots: pictures and buttons.
    std::vector<engine::Ref<engine::Image>> itemIcons;
    std::vector<engine::Ref<engine::Button>> projectileButtonSlots;
    // Damage of each found weapon, in slot order.
    std::vector<float> damage;
    int buttonSlotIndex = 0;
    int throwCount = 0;
    bool clickable = true;
    float enemyHpLeft = 100;
    engine::Ref<engine::Slider> enemyHpBar;
    engine::Ref<engine::Animator> hitAnimator;
    // The timing game: a marker from -1 to 1, the strike button and its icon.
    engine::Ref<engine::Slider> qteSlider;
    engine::Ref<engine::Button> qteButton;
    engine::Ref<engine::Image> qteIcon;
    std::shared_ptr<engine::Sprite> QTEWait, QTEAttack, QTEMiss;
    bool startQTE = false;
    bool qteDirectionLeft = false;
    float qteSpeed = 0.03f;
    int qteAttackCount = 0;
    engine::Ref<engine::GameObject> particleRay, lastSplash;
    engine::Ref<engine::Button> enemyDown;
    int throwSoundID = -1, qteHitSoundID = -1, qteMissSoundID = -1;
    std::string successTrigger, failureTrigger, enemyDownOnClickTrigger;
    engine::WaitForSeconds oneSec{1.0f}, halfSec{0.5f};

    engine::Routine PlayFull() override;
    engine::Routine ThrowAttack(int buttonIndex);
    void EnemyTakeDamage(int index);
    void SlideButtonOnClick();
    engine::Routine QteMissed();
    void ContinueQTE();
    void ToggleProjectileButton(bool toggle);

    // The weapon lists and the slot lists must pair up entry by entry.
    std::vector<std::string> AuthoringProblems() const override;

    void Update() override;
    void reflect(engine::Reflector& r) override;

protected:
    void Init() override;

private:
    void Defeat(std::string_view failPoint);
    void ShowFightParts(bool show);
    // Part 1 has played in this panel.
    bool begun_ = false;
    // A throw or a strike asked for the next part.
    bool partOwed_ = false;
};

ENGINE_REGISTER_COMPONENT(LastFightPanel);
