// The story's camera-effect numbers, the kept-effect list of the play state, the advanced effects and
// the scene shake.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "foundation/ChatData.h"
#include "foundation/Common_Valuable.h"
#include "gameplay/GamePlay_Manager.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "panels/effects/EffectPosition.h"
#include "story/ChapterSceneGroup.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"

namespace {

using Manager = Camera_ImageEffect_Manager;

// A pulse leaves the kept list alone, but a number from these lists replaces its relatives there:
// the save helper in Camera_ImageEffect_Effect removes the whole list before it adds one member. A
// new "on" number has to join its list, or it would stay kept beside the next one.
const std::vector<std::int32_t> kTonemappingOn{21, 24, 27, 30, 33, 36, 39};
const std::vector<std::int32_t> kBlurOn{58, 59, 60};
const std::vector<std::int32_t> kGrayscaleOn{71, 72, 73};
const std::vector<std::int32_t> kWaterDropsOn{82, 83};

// The tone-mapping operator of a pulse (20, 23 ... 38) or an "on" number (21, 24 ... 39).
int TonemappingType(std::int32_t number) {
    // Integer division puts a pulse and its "on" number in the same slot: 20 and 21 both give 0
    // and so type 5, 38 and 39 both give 6 and so type 1. Nothing checks the range here; the
    // caller must pass a number it has already recognised as a pulse or "on" number.
    static constexpr int kTypes[] = {5, 6, 2, 4, 3, 0, 1};
    return kTypes[(number - 20) / 3];
}

// Null when there is no Chat or it has no dialogue box, so callers test the result before use.
Chat_UI* DialogueBox() {
    Chat* chat = Chat::Share();
    return chat ? chat->chat_ui.get() : nullptr;
}

}  // namespace

// Adds or removes one number without ever adding a duplicate, and does nothing in a side story.
// The push_back may invalidate the iterator, but the second test needs issave to be false, so it
// is not used after that.
void GamePlay_Manager::HandleCameraImageEffect_Save(std::int32_t id, bool issave) {
    if (Common_Valuable::ISsidestory) return;
    auto& kept = Common_Valuable::CurrentCameraEffect();
    const auto at = std::find(kept.begin(), kept.end(), id);
    if (issave && at == kept.end()) kept.push_back(id);
    if (!issave && at != kept.end()) kept.erase(at);
}

void GamePlay_Manager::HandleCameraImageEffect_Save(const std::vector<std::int32_t>& idlist, bool issave) {
    if (Common_Valuable::ISsidestory) return;
    for (const std::int32_t id : idlist) HandleCameraImageEffect_Save(id, issave);
}

void GamePlay_Manager::InitCameraEffects() {
    if (Manager* m = Manager::Share())
        m->Init_Camera_ImageEffect();
    else
        engine::Log::warning("gameplay: no camera-effect manager in the scene; no effects to switch off");
}

// Works on the manager alone; this method does not itself empty the kept list.
void GamePlay_Manager::CloseCameraEffects() {
    if (Manager* m = Manager::Share()) m->CloseAllEffect();
}

bool GamePlay_Manager::AdvanceEffectRunning() const {
    const Manager* m = Manager::Share();
    return m && m->onAdvanceEffect;
}

// Runs one story effect and passes on ie, the routine that follows it. The kept list is updated
// first, then the camera manager starts the effect and receives ie. When the number is unknown or
// there is no manager, the host starts ie itself so the story goes on. Since ie is moved, each
// path may hand it over only once. Numbers 1 to 4 return without using it.
void GamePlay_Manager::Camera_ImageEffect_Effect(std::int32_t effect_no, std::string triggerIDString,
                                                 engine::Routine ie) {
    // The family goes first because it may contain the new number; the other way round would
    // remove what was just added. With 24 kept and 30 arriving, 24 is dropped and 30 added. An own
    // of 0 only clears the family.
    const auto save = [this](const std::vector<std::int32_t>& family, std::int32_t own) {
        HandleCameraImageEffect_Save(family, false);
        if (own) HandleCameraImageEffect_Save(own, true);
    };
    // The dialogue box's own effects.
    if (effect_no >= 1 && effect_no <= 4) {
        static constexpr struct {
            int times;
            float seconds;
        } kVibrations[] = {{1, 0.5f}, {3, 0.5f}, {2, 1.5f}, {1, 0.5f}};
        // The table starts at number 1, so 3 reads index 2: two vibrations of 1.5 seconds.
        const auto& v = kVibrations[effect_no - 1];
        const bool showText = effect_no != ChatData::kTextHidingEffect;
        if (Chat_UI* box = DialogueBox())
            box->StartCoroutine(box->Handheld_Vibrate(v.times, v.seconds, true, showText));
        else
            engine::Log::warning("gameplay: no dialogue box; vibration " + std::to_string(effect_no) +
                                 " skipped");
        return;  // the vibration shows the line itself
    }
    // 86 and 87 are the on and off of one state, kept under 86 alone. The list changes even
    // without a dialogue box, and ie starts at once rather than waiting for the picture.
    if (effect_no == 86 || effect_no == 87) {
        if (effect_no == 86)
            HandleCameraImageEffect_Save(86, true);
        else
            HandleCameraImageEffect_Save(86, false);
        if (Chat_UI* box = DialogueBox()) box->SetPhoneCalling_Sprite(effect_no == 86);
        if (ie) StartCoroutine(std::move(ie));
        return;
    }

    // The kept list changes whether or not the camera can show the effect, so a restore still knows.
    const bool tonePulse = effect_no >= 20 && effect_no <= 38 && (effect_no - 20) % 3 == 0;
    // Pulse and "on" numbers step by three from 20 and 21. So 23 is a pulse, 24 an "on" number,
    // and 22 is neither and counts as unknown.
    const bool toneOn = effect_no >= 21 && effect_no <= 39 && (effect_no - 21) % 3 == 0;
    // Only effects that stay on, or that end one, appear here. One-off numbers such as 10, 15 or
    // 56 reach the default and leave the list as it was.
    switch (effect_no) {
        case 7: save({}, 7); break;
        case 8: HandleCameraImageEffect_Save(7, false); break;
        case 40: save(kTonemappingOn, 0); break;
        case 50: save({}, 50); break;
        case 51: HandleCameraImageEffect_Save(50, false); break;
        case 54:
        case 55: save(kBlurOn, 0); break;
        case 58:
        case 59:
        case 60: save(kBlurOn, effect_no); break;
        case 70:
        case 71:
        case 72:
        case 73: save(kGrayscaleOn, effect_no); break;
        case 77: save(kGrayscaleOn, 0); break;
        case 81: save(kWaterDropsOn, 0); break;
        case 82:
        case 83: save(kWaterDropsOn, effect_no); break;
        default:
            if (toneOn) save(kTonemappingOn, effect_no);
            break;
    }

    Manager* m = Manager::Share();
    const auto start = [&](engine::Routine r) {
        if (m) m->StartCoroutine(std::move(r));
    };
    // This must list the same numbers as the switch below. A number missing here never reaches its
    // case, and one listed here without a case would lose ie, because nothing would start it.
    const bool known = tonePulse || toneOn || (effect_no >= 6 && effect_no <= 8) || effect_no == 10 ||
                       effect_no == 15 || effect_no == 40 || effect_no == 50 || effect_no == 51 ||
                       (effect_no >= 54 && effect_no <= 60) || (effect_no >= 70 && effect_no <= 78) ||
                       (effect_no >= 81 && effect_no <= 83) || effect_no == 942;
    // This return has to come before the calls below: their arguments already call through m
    // before the start helper can test it.
    if (!known || !m) {
        if (known)
            engine::Log::warning("gameplay: no camera-effect manager in the scene; effect " +
                                 std::to_string(effect_no) + " not shown");
        if (ie) StartCoroutine(std::move(ie));
        return;
    }
    if (tonePulse || toneOn) {
        // The second argument follows the kept list: 0 for a pulse, 1 for an effect that stays,
        // and 2 for number 40, which clears the family.
        start(m->Tonemapping_Screen(TonemappingType(effect_no), toneOn ? 1 : 0, std::move(ie)));
        return;
    }
    switch (effect_no) {
        case 6:
        case 7:
        // Subtracting 6 gives the mode: 0 for the unkept 6, 1 for 7, which is kept, and 2 for 8,
        // which removes 7.
        case 8: start(m->Noise_N_Grain_Screen(1, 1, 10, 10, 0, effect_no - 6, std::move(ie))); break;
        case 10: start(m->Twirl_Screen({0.3f, 0.3f}, 180, {0.5f, 0.5f}, std::move(ie))); break;
        case 15: start(m->Vortex_Screen({0.4f, 0.4f}, 720, {0.5f, 0.5f}, std::move(ie))); break;
        case 40: start(m->Tonemapping_Screen(1, 2, std::move(ie))); break;
        case 50:
        case 51: start(m->Fisheye(effect_no == 50, std::move(ie))); break;
        // The last argument of the blur calls matches the list changes above: 1 for the kept 58 to
        // 60, 2 for 54 and 55, which clear them, and 0 for 56 and 57, which change nothing.
        case 54: start(m->Blur_Screen_Slow(2, 10, 4, 1, std::move(ie), 2)); break;
        case 55: start(m->Blur_Screen(2, 10, 4, 1, std::move(ie), 2)); break;
        case 56: start(m->Blur_Screen(2, 10, 4, 1, std::move(ie), 0)); break;
        case 57: start(m->Blur_Screen(1, 5, 2, 2, std::move(ie), 0)); break;
        case 58: start(m->Blur_Screen(2, 10, 4, 1, std::move(ie), 1)); break;
        case 59: start(m->Blur_Screen(1, 5, 2, 2, std::move(ie), 1)); break;
        case 60: start(m->Blur_Screen_Slow(1, 5, 2, 1, std::move(ie), 1)); break;
        case 70:
            start(m->GrayScale_Transition_Screen(0, 0.01f, triggerIDString, false, nullptr, std::move(ie)));
            break;
        case 71:
            start(m->GrayScale_Transition_Screen(0, 1, triggerIDString, false, nullptr, std::move(ie)));
            break;
        case 72:
            start(m->GrayScale_Transition_Screen(1, 1, triggerIDString, true, nullptr, std::move(ie)));
            break;
        case 73:
            start(m->GrayScale_Transition_Screen(2, 1, triggerIDString, true, nullptr, std::move(ie)));
            break;
        case 74: start(m->Grayscale_Screen(-1, nullptr, std::move(ie), 0.05f)); break;
        case 75: start(m->Grayscale_Screen(1, nullptr, std::move(ie), 0.05f)); break;
        case 76: start(m->Grayscale_Screen(0, nullptr, std::move(ie), 0.05f)); break;
        case 77:
            start(m->GrayScale_Transition_Screen(0, 1, triggerIDString, true, nullptr, std::move(ie)));
            break;
        case 78: start(m->Grayscale_Screen(1, nullptr, std::move(ie), 0.2f)); break;
        case 81: start(m->ShuiDi(0, false, std::move(ie))); break;
        case 82: start(m->ShuiDi(0, true, std::move(ie))); break;
        case 83: start(m->ShuiDi(1, true, std::move(ie))); break;
        case 942: {
            // The sun position is passed as null when the scene has no effect positions.
            engine::Transform* sun = eff_pos ? eff_pos->Left_Top.get() : nullptr;
            start(m->SunShafts(sun, std::move(ie)));
            break;
        }
        default: break;
    }
}

void GamePlay_Manager::AdvanceCameraEffect(std::int32_t effectID, std::string contentString,
                                           std::int32_t trigger_id) {
    // Recorded before the manager is looked up, so the trigger is remembered even if the effect
    // can't be shown. A trigger_id of -1 leaves the earlier record in place.
    if (trigger_id != -1 && !Common_Valuable::ISsidestory)
        Common_Valuable::CurrentTriggerEffect() = trigger_id;
    Manager* m = Manager::Share();
    if (!m) {
        if (effectID >= 1 && effectID <= 4)
            engine::Log::warning("gameplay: no camera-effect manager in the scene; advanced effect " +
                                 std::to_string(effectID) + " not shown");
        return;
    }
    switch (effectID) {
        case 1: m->StartCoroutine(m->Day_Night_Transition(std::move(contentString), false)); break;
        case 2: m->StartCoroutine(m->SceneBackgroundTransition(std::move(contentString))); break;
        case 3: m->StartCoroutine(m->BloodyStage(std::move(contentString))); break;
        case 4: m->StartCoroutine(m->AdvancedTwirl(std::move(contentString))); break;
        default: break;
    }
}

// Moves the chapter on every frame to 0 or -strength on each axis, chosen separately: a strength
// of 5 gives (0,0), (-5,0), (0,-5) or (-5,-5). It ends at x and y 0, not at the position it
// started from, and keeps z. A duration of 0 skips the shaking but still resets the position. A
// background passed in stays after the shake.
engine::Routine GamePlay_Manager::ShakeScene(float duration, float strength,
                                             std::shared_ptr<engine::Sprite> bgb) {
    // A reference of its own keeps the shake on the chapter it began with, even if
    // current_chapter_ changes between frames.
    engine::Ref<ChapterSceneGroup> target = current_chapter_;
    if (!target) {
        engine::Log::warning("gameplay: no chapter to shake");
        co_return;
    }
    if (bgb && BackgroundBottom) BackgroundBottom->sprite = bgb;
    float elapsed = 0;
    // The chapter can be destroyed while the routine waits for the next frame, so it is tested
    // again on every pass and once more after the loop.
    while (elapsed < duration && target) {
        const float x = engine::Random::Range(0, 2) == 0 ? -strength : 0;
        const float y = engine::Random::Range(0, 2) == 0 ? -strength : 0;
        auto* t = target->transform();
        t->setLocalPosition({x, y, t->localPosition().z});
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (!target) co_return;
    auto* t = target->transform();
    t->setLocalPosition({0, 0, t->localPosition().z});
}
