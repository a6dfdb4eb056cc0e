/*
 * Passes a button press on to the chooser panel, which then sets up its entries for this button's
 * story id; without a panel the press does nothing.
 */
#include "progression/SideStoryPanel_ChooseStoryItem.h"

#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "progression/SideStoryPanel.h"

void SideStoryPanel_ChooseStoryItem::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("motherpanel", motherpanel);
    r("choosestorybutton", choosestorybutton);
    r("choosestorytext", choosestorytext);
    r("storyid", storyid);
}

void SideStoryPanel_ChooseStoryItem::Awake() {
    engine::Ref<SideStoryPanel_ChooseStoryItem> self(this);
    if (choosestorybutton)
        choosestorybutton->onClick.AddListener([self] {
            if (self) self->Choosestorybutton_OnClick();
        });
}

// Changes the id and the label alone; the panel's entries stay as they are until the button is
// pressed.
void SideStoryPanel_ChooseStoryItem::SetStoryid(int id) {
    storyid = id;
    // A fixed label, the same in every language.
    if (choosestorytext) choosestorytext->text = "故事" + std::to_string(id);
}

void SideStoryPanel_ChooseStoryItem::Choosestorybutton_OnClick() {
    if (motherpanel) motherpanel->SetUP_Bychoosestory_V2(storyid);
}
