// The autoplay driver's hands for the cut-scenes that wait for the player: the box kicked open, the
// door of the scare, the news broadcast and its written aftermath, and the last fight.
#include <cmath>
#include <cstddef>

#include "autoplay/CutsceneTaps.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "gameplay/LastFightPanel.h"
#include "panels/cutscenes/NewsAnimation.h"
#include "panels/cutscenes/S1C0BoxAnimationPanel.h"
#include "panels/cutscenes/S1C6ScaryPanels.h"

namespace {

// ---- the box: the player waits for a kick to end, then taps the button while it shows.

bool KickRunning(const AnimationPanel& panel) {
    return static_cast<const S1C0BoxAnimationPanel&>(panel).a_playing;
}

const engine::GameObject* KickTarget(const AnimationPanel& panel) {
    const auto& box = static_cast<const S1C0BoxAnimationPanel&>(panel);
    if (box.a_playing || !box.KickButton || !box.KickButton->gameObject()->activeInHierarchy())
        return nullptr;
    return box.KickButton->gameObject();
}

// ---- the scare: the player taps the door until it swings, while it knocks and once the knocking
// stopped (a chapter may hang the rest of the scare on the tap itself).

const engine::GameObject* TheDoor(const AnimationPanel& panel) {
    const auto& scare = static_cast<const S1C6YuiScaryAnimationPanel&>(panel);
    const int part = scare.GetAnimationPart();
    if ((part != 2 && part != 3) || !scare.DoorImage) return nullptr;
    return scare.DoorImage->gameObject();
}

// ---- the news: the player taps the continue button for each next subtitle once the broadcast runs,
// watches the ending and reads the typed text to its end.

const engine::GameObject* Continue(const AnimationPanel& panel) {
    const auto& news = static_cast<const NewsAnimation&>(panel);
    const engine::Button* button = news.continueclick_button.get();
    if (news.IsEnding() || news.GetAnimationPart() == 1 || !button || !button->enabled() ||
        !button->interactable)
        return nullptr;
    return button->gameObject();
}

bool Ending(const AnimationPanel& panel) { return static_cast<const NewsAnimation&>(panel).IsEnding(); }

bool Writing(const AnimationPanel& panel) { return static_cast<const PostNewsAnimation&>(panel).IsWriting(); }

// ---- the last fight: the player waits while a throw, a strike or the outcome plays, and for the
// marker to pass the middle; then strikes, or throws the next weapon in slot order.

constexpr float kSafeWindow = 0.15f;

bool MarkerInWindow(const LastFightPanel& fight) {
    return fight.qteSlider && std::abs(fight.qteSlider->value()) < kSafeWindow;
}

bool FightRunning(const AnimationPanel& panel) {
    const auto& fight = static_cast<const LastFightPanel&>(panel);
    if (fight.GetAnimationPart() > 7) return false;
    if (fight.startQTE) return !MarkerInWindow(fight);
    return !fight.clickable && fight.throwCount > 0;
}

const engine::GameObject* FightTarget(const AnimationPanel& panel) {
    const auto& fight = static_cast<const LastFightPanel&>(panel);
    if (fight.GetAnimationPart() < 2 || fight.GetAnimationPart() > 7) return nullptr;
    if (fight.startQTE) {
        const bool ready = fight.qteButton && fight.qteButton->interactable &&
                           fight.qteButton->gameObject()->activeInHierarchy() && MarkerInWindow(fight);
        return ready ? fight.qteButton->gameObject() : nullptr;
    }
    if (!fight.clickable) return nullptr;
    for (int slot = 0; slot < fight.buttonSlotIndex; ++slot) {
        const auto& button = fight.projectileButtonSlots[static_cast<std::size_t>(slot)];
        if (button && button->interactable && button->gameObject()->activeInHierarchy())
            return button->gameObject();
    }
    return nullptr;
}

}  // namespace

AUTOPLAY_REGISTER_CUTSCENE_TAP(S1C0BoxAnimationPanel, KickRunning, KickTarget);
AUTOPLAY_REGISTER_CUTSCENE_TAP(S1C6YuiScaryAnimationPanel, nullptr, TheDoor);
AUTOPLAY_REGISTER_CUTSCENE_TAP(NewsAnimation, Ending, Continue);
AUTOPLAY_REGISTER_CUTSCENE_TAP(PostNewsAnimation, Writing, nullptr);
AUTOPLAY_REGISTER_CUTSCENE_TAP(LastFightPanel, FightRunning, FightTarget);
