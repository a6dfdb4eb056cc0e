#pragma once

#include <cstdint>
#include <string_view>

#include "engine/Component.h"
#include "engine/Methods.h"
#include "engine/Routine.h"

namespace engine {

class Engine;

// A scripted component. The engine calls, for an object that is active in the hierarchy:
//   Awake       once, when the object first becomes active (even if the behaviour is disabled)
//   OnEnable    when the behaviour becomes active-and-enabled (right after Awake the first time)
//   Start       once, before the first Update it gets (Update/LateUpdate/FixedUpdate need Start)
//   FixedUpdate every fixed step (Time::fixedDeltaTime), as many steps per frame as time allows
//   Update, LateUpdate once per frame
//   OnDisable   when it stops being active-and-enabled (deactivation, disabling, destruction)
//   OnDestroy   when destroyed, if it was ever awoken
//   OnApplicationFocus / OnApplicationPause on focus and pause changes
// Routines started here end when the object is deactivated or destroyed (not when only the
// behaviour is disabled). Delayed calls by name end when the behaviour is destroyed.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // ---- routines
    // Runs the first step at once; the routine then lives as long as this object stays active.
    // On an inactive object nothing starts (logged) and the handle reads done.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // ---- delayed and repeated calls of methods bound by name (see bindMethods)
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // ---- messages by name, to this object's behaviours
    bool SendMessage(std::string_view method);
    template <class Arg>
    bool SendMessage(std::string_view method, const Arg& arg);

    // The names bound for this class (built once per class through bindMethods).
    const MethodTable& methods() const;

    // ---- lifecycle (override what you need)
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

private:
    // Per-frame callbacks: override them (in any section). They are private here so that no
    // override calls the empty base, which lets the engine stop calling behaviours that lack them.
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();

protected:
    Behaviour() = default;
    // For engine classes that keep live lists of their instances: called as this behaviour becomes
    // active-and-enabled (before OnEnable) and as it stops being so (before OnDisable).
    virtual void liveChanged(Engine& /*engine*/, bool /*live*/) {}
    // Binds names to member functions for Invoke and SendMessage; called once per class.
    // Overrides call their base class's bindMethods first.
    virtual void bindMethods(MethodBinder&) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class MethodRegistry;

    void attached() override;
    void detaching() override;
    // Activity changes of the object or of `enabled`, applied by the engine.
    void becameActive();
    void becameInactive();
    // Keeps the engine's per-frame list in step with "started and enabled".
    void markEnabled(bool called);
    void markStarted();
    void scheduleCall(std::string_view method, float delay, float repeatRate);

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    std::size_t slot_ = static_cast<std::size_t>(-1);
    std::uint64_t order_ = 0;  // creation order, the order of the per-frame calls
    std::uint8_t skip_ = 0;    // per-frame callbacks the class does not override
    bool live_ = false;        // in the engine's per-frame lists
};

}  // namespace engine
