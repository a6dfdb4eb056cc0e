/*
 * Loads the template named by `source` on waking and instantiates it with this object; when none
 * loads, it logs an error and adds nothing.
 */
#include "gameplay/SceneTemplateSlot.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"

void SceneTemplateSlot::Awake() {
    const auto tree = engine::Template::Load(source);
    if (!tree) {
        engine::Log::error("scene slot '" + gameObject()->name + "': no template '" + source + "'");
        return;
    }
    engine::Instantiate(*tree, gameObject());
}

void SceneTemplateSlot::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("source", source);
}
