#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"

// An item information panel of an earlier layout; scenes may still carry it, and it does nothing.
class ItemInformationPanel : public engine::Behaviour {};

ENGINE_REGISTER_COMPONENT(ItemInformationPanel);
