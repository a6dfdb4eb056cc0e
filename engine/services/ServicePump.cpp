/*
 * Drains the main-thread queue before each update, through a subsystem requested only when an
 * engine is current.
 */
#include "engine/services/ServicePump.h"

#include "engine/services/MainThreadQueue.h"

namespace engine {

void ServicePump::beforeUpdate() { MainThreadQueue::drain(); }

void ServicePump::ensure() {
    if (auto* engine = Engine::tryCurrent()) engine->subsystem<ServicePump>();
}

}  // namespace engine
