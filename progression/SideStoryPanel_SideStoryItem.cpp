/*
 * Keeps one entry's id and lock state and decides what a press on it does. SetupItem has to run
 * first, as the press handler relies on both values. The handler writes the id into the panel
 * before it asks the panel to start or unlock the story.
 */
#include "progression/SideStoryPanel_SideStoryItem.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Selectable.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "foundation/PlayerData.h"
#include "progression/SideStoryPanel.h"

namespace {

// Side stories 10 and 11, the card stories, need no main-story end.
bool IsCardStory(int sideStory) { return sideStory == 10 || sideStory == 11; }

// Without account data the main story counts as not ended.
bool MainStoryEnded() {
    const PlayerData* account = PlayerData::Share();
    return account && account->MainStoryEnded();
}

}  // namespace

void SideStoryPanel_SideStoryItem::reflect(engine::Reflector& r) {
    engine::Behaviour::reflect(r);
    r("mainPanel", mainPanel);
    r("itembutton", itembutton);
    r("lockImage", lockImage);
    r("unlockRequirement", unlockRequirement);
    r("sideStory_id", sideStory_id);
    r("fragmentLock", fragmentLock);
}

void SideStoryPanel_SideStoryItem::Awake() {
    engine::Ref<SideStoryPanel_SideStoryItem> self(this);
    if (itembutton)
        itembutton->onClick.AddListener([self] {
            if (self) self->Itembutton_Onclick();
        });
}

void SideStoryPanel_SideStoryItem::SetupItem(int index) {
    sideStory_id = index + 1;
    // Worked out before the panel check, so the lock state is set even for an entry that has no
    // panel to draw it.
    fragmentLock = !Common_Valuable::CheckSideStoryUnlockStatus(std::to_string(sideStory_id));
    if (!mainPanel) return;
    mainPanel->ShowPart(lockImage.get(), fragmentLock);
    if (MainStoryEnded() && fragmentLock) mainPanel->ShowPart(unlockRequirement.get(), true);
}

void SideStoryPanel_SideStoryItem::Itembutton_Onclick() {
    MessageBox* box = MessageBox::Share();
    if (!mainPanel || !box) return;
    // Comes before the lock test, so an unlocked entry such as side story 3 is also turned away
    // until the main story has ended.
    if (!MainStoryEnded() && !IsCardStory(sideStory_id)) {
        box->Show(MessageBoxType::OK, Common_Valuable::GetTextByKey("SideStoryMainRequirement"));
        return;
    }
    if (!fragmentLock) {
        engine::Log::info("START DIRECT");
        engine::Ref<SideStoryPanel> panel = mainPanel;
        // The id is copied now and written to the panel on OK, so Cancel leaves the earlier
        // selection alone.
        const int id = sideStory_id;
        box->Show(MessageBoxType::OKCancel, Common_Valuable::GetTextByKey("SideStoryStartConfirm"),
                  [panel, id] {
                      if (!panel) return;
                      panel->selectedSideID = id;
                      panel->StartSideStory();
                  });
        return;
    }
    // Locked: unlocked and started at once, without a confirmation.
    mainPanel->selectedSideID = sideStory_id;
    // SendUnlock takes no id and reads selectedSideID, so the assignment has to come first.
    mainPanel->SendUnlock();
}
