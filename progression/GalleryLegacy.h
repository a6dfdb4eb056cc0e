#pragma once

#include "engine/Behaviour.h"
#include "engine/ComponentRegistry.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "foundation/GameEnums.h"

namespace engine {
class GameObject;
}  // namespace engine
class GalleryPanel;

// A picture of the older gallery layout: shows its event picture, or its lock when not shown.
class gallery_show : public engine::Behaviour {
public:
    engine::Ref<GalleryPanel> parents;
    // The picture's home position.
    engine::Vector3 daulfy;
    engine::Ref<engine::GameObject> target, leave, backbutton, lockimage;
    Story gallery_story = Story::StoryOne;
    int gallery_id = 0;
    bool show = false;

    void Setup(Story s, int id, bool shown);
    void click();
    void reflect(engine::Reflector& r) override;
};

// The older layout's back button: puts the pictures of the open gallery back where they came from.
class gallery_return : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> current_gallery, target_gallery, backbutton;

    void click();
    void reflect(engine::Reflector& r) override;
};

// Marks a selfie picture of the gallery's phone.
class SelfieItem : public engine::Behaviour {};

ENGINE_REGISTER_COMPONENT(gallery_show);
ENGINE_REGISTER_COMPONENT(gallery_return);
ENGINE_REGISTER_COMPONENT(SelfieItem);
