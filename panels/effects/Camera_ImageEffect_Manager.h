#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/render/StandardEffects.h"
#include "panels/effects/PostEffectBase.h"

namespace engine {
class Texture;
class Transform;
}  // namespace engine

// The gameplay camera's effect switchboard: starters that switch the camera's image effects on and
// off and animate them, one step per frame after the frame is drawn. Each starter returns a routine
// for the caller to start; when it ends it starts the follow-up on the manager. It keeps no saved
// state: the gameplay host keeps which effects stay on.
class Camera_ImageEffect_Manager : public engine::Behaviour {
public:
    static Camera_ImageEffect_Manager* Share();
    static void Reset_Share();

    engine::Ref<engine::BlurOptimized> blur;
    engine::Ref<engine::Grayscale> grayscale;
    engine::Ref<engine::NoiseAndGrain> noise_n_grain;
    engine::Ref<engine::Twirl> twirl;
    engine::Ref<engine::Vortex> vortex;
    engine::Ref<engine::Tonemapping> tonemapping;
    engine::Ref<engine::Fisheye> fisheye;
    engine::Ref<ShuiDiEffect> shuidi;
    engine::Ref<engine::ScreenOverlay> screenoverlay;
    engine::Ref<engine::SunShafts> sunshafts;

    const engine::WaitForEndOfFrame A_frame{};
    const engine::WaitForSeconds Three_Seconds{3};

    bool onAdvanceEffect = false;
    bool onDayNightTransitionDuplicate = false;
    bool isFadingOut = false;
    float duration = 0;

    ~Camera_ImageEffect_Manager() override;

    // Every image effect on this object off, the sun shafts too.
    void Init_Camera_ImageEffect();
    // Blur, grayscale, noise, twirl, vortex, tone mapping and fisheye off; the rest as they are.
    void CloseAllEffect();

    using TexturePtr = std::shared_ptr<engine::Texture>;
    engine::Routine Blur_Screen(int downsample, float Size, int Iterations, int times,
                                engine::Routine routine, int type);
    engine::Routine Blur_Screen_Slow(int downsample, float Size, int Iterations, int times,
                                     engine::Routine routine, int type);
    engine::Routine Grayscale_Screen(float rampOffset, TexturePtr textramp, engine::Routine routine,
                                     float rampSpeed);
    engine::Routine GrayScale_Transition_Screen(int mode, float rampingSpeed, std::string triggerString,
                                                bool keepEnabled, TexturePtr textramp,
                                                engine::Routine routine);
    engine::Routine Noise_N_Grain_Screen(float intensityMultiplier, float generalIntensity,
                                         float blackIntensity, float whiteIntensity, float softness,
                                         int effectSwitch, engine::Routine routine);
    engine::Routine Twirl_Screen(engine::Vector2 Radius, float Angle, engine::Vector2 Center,
                                 engine::Routine routine);
    engine::Routine Vortex_Screen(engine::Vector2 Radius, float Angle, engine::Vector2 Center,
                                  engine::Routine routine);
    engine::Routine Tonemapping_Screen(int type, int effectSwitch, engine::Routine routine);
    engine::Routine SunShafts(engine::Transform* sun_transform, engine::Routine routine);
    engine::Routine Fisheye(bool enable, engine::Routine routine);
    engine::Routine ShuiDi(int color, bool enable, engine::Routine routine);
    void ScreenOverlay_ForScreenChange(TexturePtr t, float its, bool able);

    // The content-driven effects: fields separated by "_".
    engine::Routine Day_Night_Transition(std::string content, bool isLoad);
    engine::Routine SceneBackgroundTransition(std::string content);
    engine::Routine BloodyStage(std::string content);
    engine::Routine AdvancedTwirl(std::string content);

    void reflect(engine::Reflector& r) override;

private:
    // The effect of that kind: the configured one, else the one on this object (kept).
    template <class T>
    T* Effect(engine::Ref<T>& field, std::string_view what) {
        if (!field) field = GetComponent<T>();
        if (!field) Missing(what);
        return field.get();
    }
    void Missing(std::string_view what) const;
    void Finish(engine::Routine routine);
    void FireTrigger(std::string_view triggers);
    engine::Routine BlurRoutine(int downsample, float Size, int Iterations, int times,
                                engine::Routine routine, int type, bool slow);
    engine::Routine SwirlRoutine(engine::Twirl* effect, engine::Vector2 Radius, float Angle,
                                 engine::Vector2 Center, float step, engine::Routine routine);
    engine::ScreenOverlay* TakeOverlay();

    // Counts day-and-night starts: a transition whose number is no longer the last was overlapped
    // by a newer one and leaves the overlay to it.
    unsigned dayNightStarts_ = 0;
};

ENGINE_REGISTER_COMPONENT(Camera_ImageEffect_Manager);
