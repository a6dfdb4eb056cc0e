/*
 * At start, falls back to this object's own button and to this object as target, then adds a click
 * listener that sends the named message to the target.
 */
#include "foundation/ClickSendsMessage.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/ui/Selectable.h"

void ClickSendsMessage::Start() {
    if (!button) button = gameObject()->GetComponent<engine::Button>();
    if (!target) target = gameObject();
    if (!button || method.empty())
        return engine::Log::warning("ClickSendsMessage on " + gameObject()->name +
                                    ": no button or no method; nothing bound");
    // The listener can outlive this component, so it holds a Ref and tests it at each click.
    // Target and method are read then too, so later changes count.
    engine::Ref<ClickSendsMessage> self(this);
    button->onClick.AddListener([self] {
        if (!self || !self->target) return;
        if (!self->target->SendMessage(self->method))
            engine::Log::warning("ClickSendsMessage: no behaviour of " + self->target->name + " answers " +
                                 self->method);
    });
}

void ClickSendsMessage::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("button", button);
    r("target", target);
    r("method", method);
}
