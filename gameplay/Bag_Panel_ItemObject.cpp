/*
 * Handles a tap on a bag slot: it takes the item in hand, combines it with the held one, puts it
 * back or reports a failed combination. A combination can yield several items, given out one per
 * message box. HandOut puts a result in the bag and the hand, ShowResult shows it, and closing the
 * box leads to Output_Action for the next or to AfterItemComposite_Action after the last.
 * outputItemArray and listingIndex carry the progress between boxes, while PendingTriggerLists
 * holds what is still owed.
 */
#include "gameplay/Bag_Panel_ItemObject.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Resources.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Item.h"
#include "foundation/MessageBox.h"
#include "foundation/StringExtension.h"
#include "gameplay/Bag_Panel.h"
#include "gameplay/GamePlay_Manager.h"
#include "gameplay/ItemComposite.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/PendingTriggerLists.h"

namespace {

void FireStoryTriggers(std::string_view list) {
    if (auto* story = GamePlay_StorySceneHandler::Share()) story->DirectTriggerByID(list);
}

// Always returns at least one part. "12;15" gives "12" and "15", and a trailing semicolon adds an
// empty part, which HandOut later refuses because it is no number.
std::vector<std::string> SplitIds(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(';', start);
        // Without a further semicolon end is npos, and substr cuts the oversized length down to
        // the rest of the text.
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

void RefillOpenBag(GamePlay_Manager& host) {
    if (host.bagPanel && host.bagPanel->IsOpen()) host.BagButton_OnClick();
}

}  // namespace

void Bag_Panel_ItemObject::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("Item_Image", Item_Image);
    r("Item_Name", Item_Name);
    r("Item_Button", Item_Button);
    r("UseThisItem_Image", UseThisItem_Image);
    r("TutorialLogo", TutorialLogo);
}

void Bag_Panel_ItemObject::Init() {
    if (!Item_Button) return;
    engine::Ref<Bag_Panel_ItemObject> self(this);
    Item_Button->onClick.AddListener([self] {
        if (self) self->Item_Button_OnClick();
    });
}

void Bag_Panel_ItemObject::enable_isUsingItem() {
    if (UseThisItem_Image) UseThisItem_Image->SetActive(true);
}

void Bag_Panel_ItemObject::disable_isUsingItem() {
    if (UseThisItem_Image) UseThisItem_Image->SetActive(false);
}

void Bag_Panel_ItemObject::Show() {
    auto* host = GamePlay_Manager::Share();
    const Item* held = host ? host->Get_HandItem() : nullptr;
    // Matches by id, not by pointer, and an id of 0 or less never counts as held.
    if (held && Object_Item && held->id > 0 && held->id == Object_Item->id)
        enable_isUsingItem();
    else
        disable_isUsingItem();
}

void Bag_Panel_ItemObject::Item_Button_OnClick() {
    if (TutorialLogo && TutorialLogo->activeSelf()) TutorialLogo->SetActive(false);
    auto* host = GamePlay_Manager::Share();
    if (!Object_Item || !host) return;
    // Copied because refilling the bag clears and reassigns Object_Item, while the removal and the
    // tutorial check below still need the tapped id.
    const int slotId = Object_Item->id;

    // The order of the cases matters: a combination is tried before the same-id test, so a tap on
    // the held item puts it back only when no combination applies.
    if (!host->Get_HandItem()) {
        host->SetGeted_Item(Object_Item);
        // Clears the marks of the slots before this one is marked, so an earlier mark does not
        // remain.
        host->Init_ItemObject_ToClearColor();
        enable_isUsingItem();
        host->Play_Sound(kTakeSound, false);
    } else if (const auto result =
                   ItemComposite::Try_CompositeV2(Story::StoryOne, *host->Get_HandItem(), *Object_Item)) {
        // Kept in members because the later results are handed out from message box callbacks,
        // after this method has returned.
        outputItemArray = SplitIds(*result);
        listingIndex = 0;
        // The parts are gone from now on; a game stopped before the last result box is closed still
        // gets the results not handed out and runs the combination's after-trigger on restore.
        PendingTriggerLists::Add(ItemComposite::afterTriggerString);
        // Every result is recorded as owed before the two parts leave the bag.
        KeepResultsFrom(0);
        host->Remove_Item_To_Player_Bag(host->Get_HandItem()->id);
        host->Remove_Item_To_Player_Bag(slotId);
        if (HandOut(0)) {
            RefillOpenBag(*host);
            host->Play_Sound(kCombineSound, false);
            ShowResult(0);
        } else {
            PendingTriggerLists::Remove(ItemComposite::afterTriggerString);
            // Starting at the size leaves nothing to collect, so the owed list becomes empty.
            KeepResultsFrom(outputItemArray.size());
        }
    } else if (host->Get_HandItem()->id == slotId) {
        host->SetGeted_Item(nullptr);
        host->Init_ItemObject_ToClearColor();
    } else {
        // A failed combination also empties the hand, so the next tap takes an item afresh.
        host->SetGeted_Item(nullptr);
        host->Init_ItemObject_ToClearColor();
        host->Play_Sound(kFailSound, false);
        if (MessageBox* box = MessageBox::Share())
            box->Show(MessageBoxType::ImageOnClick, Common_Valuable::GetTextByKey("item_composite_failure"));
    }

    // Runs after each of the cases above, so the step ends on a tap on item 2 whatever the tap
    // did. The flag is cleared first, so a later tap does not fire the trigger again.
    if (host->tutorial_a && slotId == 2) {
        host->tutorial_a = false;
        FireStoryTriggers("60");
    }
}

// Gives out one result and puts it in the hand. Returns false, with the hand emptied if there is a
// host, when the index is past the end, the text is no number (read as -1) or the id names no
// known item. Callers must then drop the pending trigger and the owed results.
bool Bag_Panel_ItemObject::HandOut(std::size_t index) {
    auto* host = GamePlay_Manager::Share();
    const int id = index < outputItemArray.size() ? StringExtension::ToInt32(outputItemArray[index], -1) : -1;
    if (!host || id <= 0 || !Common_Resources::Get_Item(id)) {
        engine::Log::error("bag: combination result '" +
                           (index < outputItemArray.size() ? outputItemArray[index] : std::string()) +
                           "' is no item; nothing handed out");
        if (host) host->SetGeted_Item(nullptr);
        return false;
    }
    // With three results, handing out index 0 leaves 1 and 2 owed. Done after the add, the save
    // would still list this result and a restore would give it twice.
    KeepResultsFrom(index + 1);  // saved with the bag below
    host->Add_Item_To_Player_Bag_Record(id);
    // A result already in the bag is held as the bag's own entry, never as a blank record.
    std::shared_ptr<Item> entry;
    // Searched after the add, so a newly added item is found as well.
    for (const auto& item : host->Player_Item_List)
        if (item->id == id) entry = item;
    host->SetGeted_Item(entry);
    return true;
}

void Bag_Panel_ItemObject::KeepResultsFrom(std::size_t index) {
    std::vector<std::int32_t> owed;
    for (std::size_t i = index; i < outputItemArray.size(); ++i)
        owed.push_back(StringExtension::ToInt32(outputItemArray[i], -1));
    PendingTriggerLists::KeepCompositeResults(owed);
}

void Bag_Panel_ItemObject::ShowResult(std::size_t index) {
    MessageBox* box = MessageBox::Share();
    // Worked out now and captured, because Output_Action resets listingIndex before the last box
    // is shown. Of two results, index 0 has more to come and index 1 has not.
    const bool more = index + 1 < outputItemArray.size();
    engine::Ref<Bag_Panel_ItemObject> self(this);
    auto next = [self, more] {
        if (!self) return;
        if (more) {
            self->Output_Action();
        } else {
            AltDebug::Debug::Log("Showing message box for after item composite");
            self->AfterItemComposite_Action();
        }
    };
    const int id = StringExtension::ToInt32(outputItemArray[index], -1);
    // Without a box the next step runs at once, so the remaining results and the after-trigger are
    // not lost.
    if (!box) {
        engine::Log::warning("bag: no message box to show the combination; going on");
        next();
        return;
    }
    box->Show(MessageBoxType::ImageOnClick, Common_Valuable::GetTextByKey("item_composite"), next, {}, {},
              Common_Resources::Get_FocusType_Sprite(1, id));
}

void Bag_Panel_ItemObject::Output_Action() {
    auto* host = GamePlay_Manager::Share();
    // Closing the first box moves the index from 0 to 1, the second result.
    ++listingIndex;
    const auto index = static_cast<std::size_t>(listingIndex);
    // A bad result in the middle ends the chain: earlier results stay in the bag, the rest are no
    // longer owed and the after-trigger does not run.
    if (!host || !HandOut(index)) {
        PendingTriggerLists::Remove(ItemComposite::afterTriggerString);
        KeepResultsFrom(outputItemArray.size());
        return;
    }
    RefillOpenBag(*host);
    host->Play_Sound(kCombineSound, false);
    // Reset for the next combination; ShowResult works from the local index, so the last box is
    // unaffected.
    if (index + 1 >= outputItemArray.size()) listingIndex = 0;
    ShowResult(index);
}

// The end of the chain, reached when the last result's box closes, or directly when there is no
// box. A combination without an after-trigger fires nothing.
void Bag_Panel_ItemObject::AfterItemComposite_Action() {
    AltDebug::Debug::Log(ItemComposite::afterTriggerString);
    PendingTriggerLists::Remove(ItemComposite::afterTriggerString);  // kept from here on as a running list
    if (!ItemComposite::afterTriggerString.empty()) FireStoryTriggers(ItemComposite::afterTriggerString);
}
