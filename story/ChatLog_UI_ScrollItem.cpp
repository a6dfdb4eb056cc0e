/*
 * Exposes the entry's two text references to reflection under their names.
 */
#include "story/ChatLog_UI_ScrollItem.h"

#include "engine/Reflect.h"
#include "engine/ui/Text.h"

void ChatLog_UI_ScrollItem::reflect(engine::Reflector& r) {
    Behaviour::reflect(r);
    r("Name", Name);
    r("ChatText", ChatText);
}
