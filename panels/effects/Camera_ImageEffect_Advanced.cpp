// The content-driven effects: day and night, the scene background transition, the bloody stage and
// the advanced twirl.
#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/Sprite.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/StringExtension.h"
#include "panels/effects/Camera_ImageEffect_Manager.h"
#include "story/kinds/AdvancedEffectContent.h"

using namespace AdvancedEffectContent;

namespace {

using Overlay = engine::ScreenOverlay;

// Trigger lists use both an empty string and "-1" to say that nothing is to be fired.
bool Fired(std::string_view trigger) { return !trigger.empty() && trigger != "-1"; }

// Null when no sprite is found for the number, so an overlay can end up with no texture.
std::shared_ptr<engine::Texture> Picture(int sprite) {
    auto s = Common_Resources::Get_Camera_Effect_Texture(sprite);
    return s ? s->texture() : nullptr;
}

// The share of a leg done: 1 at once for a leg of no length, so nothing divides by it.
float Progress(float elapsed, float length) { return length > 0 ? elapsed / length : 1; }

}  // namespace

engine::ScreenOverlay* Camera_ImageEffect_Manager::TakeOverlay() {
    return Effect(screenoverlay, "screen overlay");
}

// Fades the overlay from a start intensity to a target over the given duration. The content is
// taken by value because the coroutine outlives the call that starts it. Unreadable content or a
// missing overlay ends it before any state changes, and the after list is then not fired.
engine::Routine Camera_ImageEffect_Manager::Day_Night_Transition(std::string content, bool) {
    const auto d = ReadDayNight(content);
    if (!d) co_return;
    auto* o = TakeOverlay();
    if (!o) co_return;
    onAdvanceEffect = true;
    o->setEnabled(true);
    o->blendMode = Overlay::OverlayBlendMode::AlphaBlend;
    // A start of "-1" means to go on from the intensity the overlay has now, which avoids a jump.
    const float start = d->start == "-1" ? o->intensity : StringExtension::ToFloat(d->start, 0);
    o->texture = Picture(d->sprite);
    const bool rising = start < d->target;
    o->intensity = start;
    const float began = engine::Time::time();
    onDayNightTransitionDuplicate = true;
    const unsigned mine = ++dayNightStarts_;
    // Two transitions writing one overlay would each undo the other's step and neither would end:
    // the newer one takes over and the older ends at its next step, where it stands.
    const auto goesOn = [this, mine] { return onDayNightTransitionDuplicate && mine == dayNightStarts_; };
    if (rising) {
        do {
            o->intensity =
                std::min(d->target, d->target * Progress(engine::Time::time() - began, d->duration));
            co_await A_frame;
        } while (o->intensity < d->target && goesOn());
    } else {
        do {
            // From 1 to 0.2 over 2 s, the fall after 1 s is 0.8 * 0.5 = 0.4, which gives 0.6; the
            // max below keeps a late frame from going under the target.
            const float fall = (start - d->target) * Progress(engine::Time::time() - began, d->duration);
            o->intensity = std::max(d->target, start - fall);
            co_await A_frame;
        } while (o->intensity > d->target && goesOn());
        // Only a fade down to nothing switches the overlay off; a target such as 0.2 leaves it
        // showing. A run that was taken over must not switch it off under the newer one.
        if (o->intensity <= 0 && mine == dayNightStarts_) {
            o->setEnabled(false);
            Common_Valuable::CurrentTriggerEffect() = -1;
        }
    }
    // An older run leaves the flag alone, since clearing it would end the newer run at its next
    // step.
    if (mine == dayNightStarts_) onDayNightTransitionDuplicate = false;
    if (Fired(d->after)) FireTrigger(d->after);
    onAdvanceEffect = false;
}

// Hides the scene, fires the middle list while it is hidden, then shows it again. Modes 1 and 2
// fade a picture in and out, mode 3 does the same with blur. If the effect is missing, the middle
// and after lists still fire.
engine::Routine Camera_ImageEffect_Manager::SceneBackgroundTransition(std::string content) {
    const auto b = ReadBackground(content);
    if (!b) co_return;
    engine::Log::info("SCENE BG TRANS " + content);
    onAdvanceEffect = true;
    // An unknown mode fires neither list.
    if (b->mode < 1 || b->mode > 3) {
        onAdvanceEffect = false;
        co_return;
    }
    if (b->mode == 1 || b->mode == 2) {
        if (auto* o = TakeOverlay()) {
            o->setEnabled(true);
            o->blendMode = Overlay::OverlayBlendMode::AlphaBlend;
            o->texture = Picture(b->mode == 1 ? 205 : 206);
            o->intensity = 0;
            float began = engine::Time::time();
            while (o->intensity < 1) {
                // With an in time of 2 s the intensity is 0.5 after 1 s. A time of 0 gives 1 on
                // the first pass, so the loop still ends.
                o->intensity = Progress(engine::Time::time() - began, b->in);
                co_await A_frame;
            }
            if (Fired(b->middle)) FireTrigger(b->middle);
            // The clock restarts after the trigger list, so the way out begins from full cover.
            began = engine::Time::time();
            while (o->intensity > 0) {
                o->intensity = 1 - Progress(engine::Time::time() - began, b->out);
                co_await A_frame;
            }
            if (b->mode == 2) o->setEnabled(false);
        } else if (Fired(b->middle)) {
            FireTrigger(b->middle);
        }
    } else if (auto* bl = Effect(blur, "blur")) {
        bl->setEnabled(true);
        bl->blurSize = 0;
        // The iterations stay fixed and only the size moves, from 0 to 10 and back.
        bl->blurIterations = 4;
        float began = engine::Time::time();
        while (bl->blurSize < 10) {
            bl->blurSize = 10 * Progress(engine::Time::time() - began, b->in);
            co_await A_frame;
        }
        if (Fired(b->middle)) FireTrigger(b->middle);
        began = engine::Time::time();
        while (bl->blurSize > 0) {
            bl->blurSize = 10 - 10 * Progress(engine::Time::time() - began, b->out);
            co_await A_frame;
        }
        bl->setEnabled(false);
    } else if (Fired(b->middle)) {
        FireTrigger(b->middle);
    }
    Common_Valuable::CurrentTriggerEffect() = -1;
    if (Fired(b->after)) FireTrigger(b->after);
    onAdvanceEffect = false;
}

// Pulses the overlay between min and max with no end of its own. A later call with a max of 0
// raises isFadingOut, which the running loop sees on its next pass and answers by fading out.
engine::Routine Camera_ImageEffect_Manager::BloodyStage(std::string content) {
    const auto b = ReadBloody(content);
    if (!b) co_return;
    // A member, so a new call also changes the pace of a run already going, and a stop call sets
    // how long the fade takes.
    duration = b->duration;
    if (b->max == 0) {
        isFadingOut = true;
        co_await engine::NextFrame{};
    } else {
        isFadingOut = false;
    }
    auto* o = TakeOverlay();
    if (!o) co_return;
    // An overlay already showing keeps its intensity, and the first rise starts from there.
    if (!o->enabled()) {
        o->setEnabled(true);
        o->intensity = 0;
    }
    o->blendMode = Overlay::OverlayBlendMode::AlphaBlend;
    o->texture = Picture(b->sprite);
    float from = o->intensity;
    float rise = b->max - from;
    float began = engine::Time::time();
    bool rising = true;
    for (bool first = true;; first = false) {
        if (!first && isFadingOut) {
            // The fade starts from the intensity of this moment: from 0.6 over 3 s it stands at
            // 0.4 after 1 s.
            const float fadeFrom = o->intensity;
            const float fadeBegan = engine::Time::time();
            while (o->intensity > 0) {
                o->intensity = fadeFrom - fadeFrom * Progress(engine::Time::time() - fadeBegan, duration);
                co_await A_frame;
            }
            isFadingOut = false;
            o->setEnabled(false);
            co_return;
        }
        const float done = Progress(engine::Time::time() - began, duration);
        if (rising) {
            // With max 0.8, min 0.2 and a duration of 2, a rise from 0 is at 0.4 after 1 s, and
            // the fall that follows is at 0.5 after its first second.
            o->intensity = from + rise * done;
            if (o->intensity >= b->max) {
                rising = false;
                began = engine::Time::time();
            }
        } else {
            o->intensity = b->max - (b->max - b->min) * done;
            if (o->intensity <= b->min) {
                rising = true;
                began = engine::Time::time();
                // The fall can end slightly under min, so the next rise is measured from the real
                // value to stay smooth.
                from = o->intensity;
                rise = b->max - from;
            }
        }
        co_await A_frame;
    }
}

// Turns the twirl up to the given angle and leaves it on; an angle of -1 resets it and switches it
// off.
engine::Routine Camera_ImageEffect_Manager::AdvancedTwirl(std::string content) {
    const auto t = ReadTwirl(content);
    if (!t) co_return;
    auto* tw = Effect(twirl, "twirl");
    if (!tw) co_return;
    if (t->angle == -1) {
        tw->angle = 0;
        tw->setEnabled(false);
        co_return;
    }
    tw->radius = t->radius;
    tw->center = t->center;
    if (!tw->enabled()) tw->setEnabled(true);
    const float target = static_cast<float>(t->angle);
    do {
        // Goes on from the present angle by 2 a step, so 0 to 60 takes 30 steps. An angle already
        // past the target is set to it in one step.
        tw->angle = tw->angle < target ? tw->angle + 2 : target;
        co_await A_frame;
    } while (tw->angle < target);
}
