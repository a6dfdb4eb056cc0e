/*
 * Applies the screen style to pieces of the interface: MStyleDisplay hides its object for style 0,
 * and MStylePosition shifts its rectangle for other styles, by -50 when rightSide is set and +50
 * otherwise.
 */
#include "panels/helpers/MStyle.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "foundation/Common_Valuable.h"

void MStyleDisplay::Checking() { gameObject()->SetActive(Common_Valuable::M_ScreenStyle() != 0); }

void MStylePosition::reflect(engine::Reflector& r) {
    r("self", self);
    r("rightSide", rightSide);
}

void MStylePosition::Start() {
    if (!self) self = gameObject()->rectTransform();
    if (Common_Valuable::M_ScreenStyle() == 0 || !self) return;
    engine::Vector2 at = self->anchoredPosition();
    at.x += rightSide ? -50.0f : 50.0f;
    self->setAnchoredPosition(at);
}
