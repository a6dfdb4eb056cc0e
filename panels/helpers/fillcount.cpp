/*
 * Copies the scroll bar's value each frame into the fill of the image found on its own object.
 */
#include "panels/helpers/fillcount.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

void fillcount::reflect(engine::Reflector& r) {
    r("bar", bar);
    r("target_bar", target_bar);
}

// Replaces any bar set before.
void fillcount::Start() { bar = gameObject()->GetComponent<engine::Image>(); }

void fillcount::Update() {
    if (bar && target_bar) bar->setFillAmount(target_bar->value());
}
