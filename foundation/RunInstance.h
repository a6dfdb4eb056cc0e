#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

// The one instance of a behaviour that serves the whole run (the runner, the request catalogue, the
// account snapshot): the first one found or awoken is kept across scene loads, and a later copy that
// a loaded scene brings disables and destroys itself.
template <class T>
class RunInstance {
public:
    // The search remembers a miss until the tree changes: offline the runner is looked for every
    // frame, and there is none.
    static T* Share() {
        auto& kept = ref();
        if (!kept) kept.reset(engine::FindObjectOfType<T>());
        return kept.get();
    }

    static void Forget() { ref().reset(); }

    // Called from Awake. False when `self` is a later copy, which is then already on its way out.
    static bool Claim(T& self, std::string_view objectName) {
        auto& kept = ref();
        if (kept && kept.get() != &self) {
            self.setEnabled(false);
            engine::Destroy(self.gameObject());
            return false;
        }
        kept.reset(&self);
        engine::DontDestroyOnLoad(self.gameObject());
        self.gameObject()->name = std::string(objectName);
        return true;
    }

    // Called from OnDestroy.
    static void Release(const T& self) {
        if (ref().get() == &self) ref().reset();
    }

private:
    static engine::Ref<T>& ref() {
        static engine::Ref<T> kept;
        return kept;
    }
};
