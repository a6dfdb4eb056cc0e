/*
 * Connects a puzzle part's button to its overridable tap action and lets the part consume the bag
 * item held in the hand, setting pass when it does.
 */
#include "panels/puzzles/OrganPanel_Object.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "foundation/Item.h"
#include "story/host/ChapterBag.h"
#include "story/host/ChapterHost.h"

void OrganPanel_Object::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("pass", pass);
    r("chatPart", chatPart);
    r("useitem_id", useitem_id);
    r("OrganPanelObject_Button", OrganPanelObject_Button);
}

void OrganPanel_Object::Awake() {
    if (!OrganPanelObject_Button) {
        engine::Log::warning("puzzle part '" + gameObject()->path() + "' has no button; it cannot be tapped");
        return;
    }
    engine::Ref<OrganPanel_Object> self(this);
    OrganPanelObject_Button->onClick.AddListener([self] {
        if (self) self->OrganPanelObjectButton_OnClick();
    });
}

bool OrganPanel_Object::UseHandItem() {
    ChapterBag* host = ChapterHost::Bag();
    const Item* held = host ? host->Get_HandItem() : nullptr;
    // The -1 test keeps a held item whose id is -1 from matching a part that takes none; a missing
    // bag or empty hand also fails before anything changes.
    if (!held || useitem_id == -1 || held->id != useitem_id) return false;
    host->Remove_Item_To_Player_Bag(useitem_id);
    host->SetGeted_Item(nullptr);
    pass = true;
    return true;
}
