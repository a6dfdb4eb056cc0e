#pragma once

#include "engine/ComponentRegistry.h"
#include "progression/SideStoryPanel_SideStoryItem.h"

// A season-preview button a scene can place: a side-story item in all but its creation, which wires
// no click handler, so pressing it starts or unlocks nothing.
class NewSeasonPreviewButton : public SideStoryPanel_SideStoryItem {
public:
    void Awake() override;
};

ENGINE_REGISTER_COMPONENT(NewSeasonPreviewButton);
