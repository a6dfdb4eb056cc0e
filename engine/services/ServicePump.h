#pragma once

#include "engine/Engine.h"

namespace engine {

// Delivers what outside services posted to the main thread, once per frame before Update.
// Made on first use of Services within a running engine.
class ServicePump : public Subsystem {
public:
    void beforeUpdate() override;
    // Makes sure the running engine (if any) has one.
    static void ensure();
};

}  // namespace engine
