/*
 * Runs the camera's image effects as coroutines that switch an effect on, change its values step
 * by step between frame waits and usually switch it off at the end. Callers reach the one manager
 * through a cached lookup. Most routines take a follow-up routine, which they start as their last
 * act even when the effect is missing, so a chain of effects does not stall. The values live in
 * the effect objects themselves, so two routines running on the same effect write over each other,
 * and several ramps begin from whatever value the last one left.
 */
#include "panels/effects/Camera_ImageEffect_Manager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "foundation/Common_Valuable.h"
#include "story/GamePlay_StorySceneHandler.h"

namespace {

engine::Ref<Camera_ImageEffect_Manager> stored;

}  // namespace

// Searches the scene only while nothing is cached, and returns null when no manager is found. The
// reset is registered along with the find, so the cached reference can be dropped from outside.
Camera_ImageEffect_Manager* Camera_ImageEffect_Manager::Share() {
    if (!stored) {
        if (auto* found = engine::FindObjectOfType<Camera_ImageEffect_Manager>()) {
            stored = found;
            Common_Valuable::SetShareReset(ShareHost::Camera_ImageEffect_Manager,
                                           &Camera_ImageEffect_Manager::Reset_Share);
        }
    }
    return stored.get();
}

void Camera_ImageEffect_Manager::Reset_Share() { stored = nullptr; }

Camera_ImageEffect_Manager::~Camera_ImageEffect_Manager() {
    // Clears the cache only if it points to this object, so destroying a second manager leaves the
    // cached one in place.
    if (stored.get() == this) Reset_Share();
}

void Camera_ImageEffect_Manager::Missing(std::string_view what) const {
    engine::Log::warning("camera effects: no " + std::string(what) + " on " + gameObject()->name +
                         "; the effect is skipped");
}

// Starts the follow-up as a coroutine of its own, without waiting for it. An empty routine means
// there is nothing to follow.
void Camera_ImageEffect_Manager::Finish(engine::Routine routine) {
    if (routine) StartCoroutine(std::move(routine));
}

// Without a story handler the list is dropped with a warning and is not kept for later.
void Camera_ImageEffect_Manager::FireTrigger(std::string_view triggers) {
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->DirectTriggerByID(triggers);
    else
        engine::Log::warning("camera effects: no story handler; trigger list '" + std::string(triggers) +
                             "' not fired");
}

// Goes by type and not by the reflected references, so it also switches off effects on this object
// that no field points to.
void Camera_ImageEffect_Manager::Init_Camera_ImageEffect() {
    for (auto* b : gameObject()->GetComponents<engine::Behaviour>())
        if (dynamic_cast<engine::StandardImageEffect*>(b) || dynamic_cast<PostEffectBase*>(b))
            b->setEnabled(false);
}

// Works on references and skips those that are unset. The screen overlay, water drop and sun
// shafts are left as they are.
void Camera_ImageEffect_Manager::CloseAllEffect() {
    const auto off = [](engine::Behaviour* effect) {
        if (effect && effect->enabled()) effect->setEnabled(false);
    };
    off(blur.get());
    off(grayscale.get());
    off(noise_n_grain.get());
    off(twirl.get());
    off(vortex.get());
    off(tonemapping.get());
    off(fisheye.get());
}

// ---- blur

namespace {

struct BlurTargets {
    int downsample;
    float size;
    int iterations;
};

// Moves each value by its own step: the two counts by 1, the size by s. A value at or past its
// target is set to exactly the target, so values that arrive early wait there for the slowest one.
void StepUp(engine::BlurOptimized& b, const BlurTargets& t, float s) {
    b.downsample = b.downsample < t.downsample ? b.downsample + 1 : t.downsample;
    b.blurSize = b.blurSize < t.size ? b.blurSize + s : t.size;
    b.blurIterations = b.blurIterations < t.iterations ? b.blurIterations + 1 : t.iterations;
}

// The resting point is downsample 0, size 0 and one iteration, the same floor that AboveFloor
// tests against.
void StepDown(engine::BlurOptimized& b, float s) {
    b.downsample = b.downsample >= 1 ? b.downsample - 1 : 0;
    b.blurSize = b.blurSize > 0 ? b.blurSize - s : 0;
    b.blurIterations = b.blurIterations > 1 ? b.blurIterations - 1 : 1;
}

// One value short of its target is enough, so the slowest decides the length. From rest to
// downsample 2, size 3 and 4 iterations with a step of 0.5, the size needs 6 steps and the others
// 2 and 3.
bool BelowTarget(const engine::BlurOptimized& b, const BlurTargets& t) {
    return b.downsample < t.downsample || b.blurSize < t.size || b.blurIterations < t.iterations;
}

bool AboveFloor(const engine::BlurOptimized& b) {
    return b.downsample > 0 || b.blurSize > 0 || b.blurIterations > 1;
}

}  // namespace

engine::Routine Camera_ImageEffect_Manager::Blur_Screen(int downsample, float Size, int Iterations, int times,
                                                        engine::Routine routine, int type) {
    return BlurRoutine(downsample, Size, Iterations, times, std::move(routine), type, false);
}

// Differs from Blur_Screen in its smaller size steps and in how a fade down ends.
engine::Routine Camera_ImageEffect_Manager::Blur_Screen_Slow(int downsample, float Size, int Iterations,
                                                             int times, engine::Routine routine, int type) {
    return BlurRoutine(downsample, Size, Iterations, times, std::move(routine), type, true);
}

// Type 0 blurs up and down the given number of times and switches off, type 1 blurs up and stays
// on, type 2 blurs down and switches off. Any other type only starts the follow-up.
engine::Routine Camera_ImageEffect_Manager::BlurRoutine(int downsample, float Size, int Iterations, int times,
                                                        engine::Routine routine, int type, bool slow) {
    auto* b = Effect(blur, "blur");
    if (!b || type < 0 || type > 2) {
        Finish(std::move(routine));
        co_return;
    }
    const BlurTargets t{downsample, Size, Iterations};
    const float pulse = slow ? 0.2f : 0.5f;
    const float rise = slow ? 0.1f : 0.5f;
    const float fall = slow ? 0.1f : 0.5f;
    if (type == 0) {
        b->setEnabled(true);
        int count = 0;
        // With times at 0 or less there is no pulse at all: the blur goes off and the follow-up
        // starts without waiting a frame.
        if (count >= times) {
            b->setEnabled(false);
            Finish(std::move(routine));
            co_return;
        }
        // Nothing is reset first, so a blur that is already partly up continues from its present
        // values.
        StepUp(*b, t, pulse);
        co_await A_frame;
        bool rising = true;
        for (;;) {
            // Each pass makes one step and waits one frame. The turning passes step as well, so
            // the blur does not pause at the top or the bottom.
            if (rising) {
                if (BelowTarget(*b, t)) {
                    StepUp(*b, t, pulse);
                } else {
                    StepDown(*b, pulse);
                    rising = false;
                }
            } else if (AboveFloor(*b)) {
                // A pulse is counted only once all three values are back at rest. With times at 2
                // the count reaches 1 and a second rise begins; at 2 the loop ends.
                StepDown(*b, pulse);
            } else if (++count < times) {
                StepUp(*b, t, pulse);
                rising = true;
            } else {
                break;
            }
            co_await A_frame;
        }
        b->setEnabled(false);
    } else if (type == 1) {
        b->setEnabled(true);
        // The first step and its wait come before the test, so even a blur already at its target
        // takes one frame before the follow-up.
        StepUp(*b, t, rise);
        co_await A_frame;
        while (BelowTarget(*b, t)) {
            StepUp(*b, t, rise);
            co_await A_frame;
        }
    } else {
        StepDown(*b, fall);
        co_await A_frame;
        if (slow) {
            // Only the size is waited for here: from 3 at 0.1 a step, about 30 frames. The other
            // two normally reach rest sooner, and are set there afterwards in case they have not.
            while (b->blurSize > 0) {
                StepDown(*b, fall);
                co_await A_frame;
            }
            b->downsample = 0;
            b->blurIterations = 1;
        } else {
            while (AboveFloor(*b)) {
                StepDown(*b, fall);
                co_await A_frame;
            }
        }
        // Switched off only after the values are down, so the picture does not jump from blurred
        // to sharp.
        b->setEnabled(false);
    }
    Finish(std::move(routine));
}

// ---- grayscale

engine::Routine Camera_ImageEffect_Manager::Grayscale_Screen(float rampOffset, TexturePtr textramp,
                                                             engine::Routine routine, float rampSpeed) {
    // Flashes grayscale: the ramp offset moves toward the target by rampSpeed a step, up or down
    // by the target's sign, and then the effect goes off. The speed must be above 0 for the offset
    // to get there.
    auto* g = Effect(grayscale, "grayscale");
    if (!g) {
        Finish(std::move(routine));
        co_return;
    }
    g->setEnabled(true);
    if (textramp) g->textureRamp = textramp;
    // A flash started past its target still shows the target for one frame.
    if (rampOffset > 0) {
        do {
            // From 0 to 0.5 at 0.1 a step takes about five frames; the offset then counts as
            // arrived.
            g->rampOffset = g->rampOffset < rampOffset ? g->rampOffset + rampSpeed : rampOffset;
            co_await A_frame;
        } while (g->rampOffset < rampOffset);
    } else if (rampOffset < 0) {
        do {
            g->rampOffset = g->rampOffset > rampOffset ? g->rampOffset - rampSpeed : rampOffset;
            co_await A_frame;
        } while (g->rampOffset > rampOffset);
    } else {
        // A target of 0 has no ramp to play, so plain grayscale is held for a fixed wait instead.
        g->rampOffset = 0;
        co_await Three_Seconds;
    }
    // Back to 0 because the next flash starts from the value it finds here.
    g->rampOffset = 0;
    g->setEnabled(false);
    Finish(std::move(routine));
}

engine::Routine Camera_ImageEffect_Manager::GrayScale_Transition_Screen(int mode, float rampingSpeed,
                                                                        std::string triggerString,
                                                                        bool keepEnabled, TexturePtr textramp,
                                                                        engine::Routine routine) {
    // Ramps by the clock and not by frames: mode 1 goes to 1, mode 2 to -1, and mode 0 brings an
    // offset of either sign back to 0. Mode 0 with an offset already at 0 has nothing to do and
    // passes straight to the end.
    auto* g = Effect(grayscale, "grayscale");
    if (!g) {
        // The trigger list still fires, so the story behind it goes on.
        if (!triggerString.empty()) FireTrigger(triggerString);
        Finish(std::move(routine));
        co_return;
    }
    g->setEnabled(true);
    if (textramp) g->textureRamp = textramp;
    const float start = engine::Time::time();
    const auto elapsed = [start] { return engine::Time::time() - start; };
    if (rampingSpeed <= 0) {
        // No time to ramp over: at the end at once, never dividing by it.
        g->rampOffset = 0;
    } else if (mode == 1) {
        do {
            // Despite its name rampingSpeed divides the elapsed time, so a larger value is slower:
            // at 2 the offset is 0.5 after one second and reaches 1 after two.
            g->rampOffset = elapsed() / rampingSpeed;
            co_await A_frame;
        } while (g->rampOffset < 1);
    } else if (mode == 2) {
        do {
            g->rampOffset = -elapsed() / rampingSpeed;
            co_await A_frame;
        } while (g->rampOffset > -1);
    } else if (mode == 0 && g->rampOffset > 0) {
        do {
            g->rampOffset = rampingSpeed - elapsed() / rampingSpeed;
            co_await A_frame;
        } while (g->rampOffset > 0);
    } else if (mode == 0 && g->rampOffset < 0) {
        do {
            g->rampOffset = elapsed() / rampingSpeed - rampingSpeed;
            co_await A_frame;
        } while (g->rampOffset < 0);
    }
    // The offset is not reset, so an effect kept on holds its end value and a later mode 0 call
    // can ramp back from it.
    g->setEnabled(keepEnabled);
    if (!triggerString.empty()) FireTrigger(triggerString);
    Finish(std::move(routine));
}

// ---- noise, twirl, vortex, tone mapping, sun shafts, fisheye, water drop

engine::Routine Camera_ImageEffect_Manager::Noise_N_Grain_Screen(float intensityMultiplier,
                                                                 float generalIntensity, float blackIntensity,
                                                                 float whiteIntensity, float softness,
                                                                 int effectSwitch, engine::Routine routine) {
    // Switch 0 shows the effect for a fixed wait, 1 leaves it on, 2 turns it off. Other values
    // change nothing, but the follow-up still starts.
    auto* n = Effect(noise_n_grain, "noise and grain");
    if (n && (effectSwitch == 0 || effectSwitch == 1)) {
        n->intensityMultiplier = intensityMultiplier;
        n->generalIntensity = generalIntensity;
        n->blackIntensity = blackIntensity;
        n->whiteIntensity = whiteIntensity;
        n->softness = softness;
        n->setEnabled(true);
        if (effectSwitch == 0) {
            co_await Three_Seconds;
            n->setEnabled(false);
        }
    } else if (n && effectSwitch == 2) {
        n->setEnabled(false);
    }
    Finish(std::move(routine));
}

// Shared by twirl and vortex, which differ only in effect and step. The angle always starts from
// 0; an Angle of 0 or less passes the loop without a frame being waited.
engine::Routine Camera_ImageEffect_Manager::SwirlRoutine(engine::Twirl* effect, engine::Vector2 Radius,
                                                         float Angle, engine::Vector2 Center, float step,
                                                         engine::Routine routine) {
    if (effect) {
        effect->setEnabled(true);
        effect->radius = Radius;
        effect->center = Center;
        effect->angle = 0;
        while (effect->angle < Angle) {
            // To reach 360, the twirl's step of 2 takes 180 frames and the vortex's step of 5
            // takes 72.
            effect->angle += step;
            co_await A_frame;
        }
        effect->setEnabled(false);
    }
    Finish(std::move(routine));
}

engine::Routine Camera_ImageEffect_Manager::Twirl_Screen(engine::Vector2 Radius, float Angle,
                                                         engine::Vector2 Center, engine::Routine routine) {
    return SwirlRoutine(Effect(twirl, "twirl"), Radius, Angle, Center, 2, std::move(routine));
}

engine::Routine Camera_ImageEffect_Manager::Vortex_Screen(engine::Vector2 Radius, float Angle,
                                                          engine::Vector2 Center, engine::Routine routine) {
    return SwirlRoutine(Effect(vortex, "vortex"), Radius, Angle, Center, 5, std::move(routine));
}

engine::Routine Camera_ImageEffect_Manager::Tonemapping_Screen(int type, int effectSwitch,
                                                               engine::Routine routine) {
    auto* t = Effect(tonemapping, "tone mapping");
    // Follows the same switch values as the noise effect: 0 for a timed show, 1 for on, 2 for off.
    if (t && (effectSwitch == 0 || effectSwitch == 1)) {
        t->setEnabled(true);
        t->type = type;
        if (effectSwitch == 0) {
            co_await Three_Seconds;
            t->setEnabled(false);
        }
    } else if (t && effectSwitch == 2) {
        t->setEnabled(false);
    }
    Finish(std::move(routine));
}

engine::Routine Camera_ImageEffect_Manager::SunShafts(engine::Transform* sun_transform,
                                                      engine::Routine routine) {
    if (auto* s = Effect(sunshafts, "sun shafts")) {
        s->setEnabled(true);
        s->sunTransform = sun_transform;
        // The wait only holds back the follow-up; the effect is still on when that starts.
        co_await Three_Seconds;
    }
    Finish(std::move(routine));
}

engine::Routine Camera_ImageEffect_Manager::Fisheye(bool enable, engine::Routine routine) {
    if (auto* f = Effect(fisheye, "fisheye")) {
        f->strengthX = 0.4f;
        f->strengthY = 0.75f;
        f->setEnabled(enable);
    }
    Finish(std::move(routine));
    // With no wait in the body, this co_return is what makes the function a coroutine; without it
    // there would be no Routine to return.
    co_return;
}

engine::Routine Camera_ImageEffect_Manager::ShuiDi(int color, bool enable, engine::Routine routine) {
    if (auto* w = Effect(shuidi, "water drop")) {
        // Color 1 tints the drops red, and any other number gives white.
        w->color = color == 1 ? engine::Color{1, 0, 0, 1} : engine::Color{1, 1, 1, 1};
        w->setEnabled(enable);
    }
    Finish(std::move(routine));
    co_return;
}

// A plain call and not a coroutine, so the change is made before it returns. Switching off leaves
// the texture and intensity as they were.
void Camera_ImageEffect_Manager::ScreenOverlay_ForScreenChange(TexturePtr t, float its, bool able) {
    auto* o = Effect(screenoverlay, "screen overlay");
    if (!o) return;
    if (!able) {
        o->setEnabled(false);
        return;
    }
    if (!o->enabled()) o->setEnabled(true);
    o->blendMode = engine::ScreenOverlay::OverlayBlendMode::AlphaBlend;
    if (!o->texture || o->texture != t) o->texture = std::move(t);
    o->intensity = its;
}

void Camera_ImageEffect_Manager::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    // The strings are the names the references are bound under, so renaming one would cut it off
    // from data that uses the old name.
    r("blur", blur);
    r("grayscale", grayscale);
    r("noise_n_grain", noise_n_grain);
    r("twirl", twirl);
    r("vortex", vortex);
    r("tonemapping", tonemapping);
    r("fisheye", fisheye);
    r("shuidi", shuidi);
    r("screenoverlay", screenoverlay);
    r("sunshafts", sunshafts);
}
