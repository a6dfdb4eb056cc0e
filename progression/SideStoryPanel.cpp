/*
 * Runs a paged list of side-story entries and acts on the selected one. Show gives the entries
 * their ids and lock states, RefreshPage picks which are visible, and a pressed entry writes
 * selectedSideID before it calls StartSideStory or SendUnlock, which read it. Actions that differ
 * between the scenes branch on Common_Valuable::inTitleScene and go through TitleHost or the
 * ChapterHost parts; an absent host is skipped.
 */
#include "progression/SideStoryPanel.h"

#include <string>
#include <string_view>

#include "base/TextFields.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/Common_Valuable.h"
#include "foundation/MessageBox.h"
#include "net/runner/HostRequests.h"
#include "progression/SideStoryPanel_SideStoryItem.h"
#include "progression/host/TitleHost.h"
#include "story/Chat.h"
#include "story/host/ChapterHost.h"
#include "story/host/ChapterHud.h"
#include "story/host/ChapterPanels.h"
#include "story/host/ChapterPlay.h"

namespace {

std::string Text(std::string_view key) { return Common_Valuable::GetTextByKey(key); }

// Ties a button to a member function without arguments; a missing button is skipped, and the panel
// reference is tested again at click time.
void Wire(const engine::Ref<engine::Button>& button, engine::Ref<SideStoryPanel> self,
          void (SideStoryPanel::*handler)()) {
    if (button)
        button->onClick.AddListener([self, handler] {
            if (self) (self.get()->*handler)();
        });
}

template <class Part>
void SwitchOn(const engine::GameObject& root) {
    for (Part* part : root.GetComponentsInChildren<Part>())
        if (!part->enabled()) part->setEnabled(true);
}

}  // namespace

void SideStoryPanel::ShowPart(engine::GameObject* part, bool shown) {
    if (!part) return;
    part->SetActive(shown);
    // Hiding a part, or showing it while the panel is closed, changes just the active flag; the
    // enabled state of its components is left as it is.
    if (!shown || !IsOpen()) return;
    SwitchOn<engine::Image>(*part);
    SwitchOn<engine::RawImage>(*part);
    SwitchOn<engine::Text>(*part);
    SwitchOn<engine::Button>(*part);
}

void SideStoryPanel::reflect(engine::Reflector& r) {
    UGUI_Panel_UI_Control::reflect(r);
    r("background", background);
    r("fragmentCount", fragmentCount);
    r("sideStoryItems", sideStoryItems);
    r("nextButton", nextButton);
    r("previousButton", previousButton);
    r("getFragmentBoxObject", getFragmentBoxObject);
    r("getFragmentBoxButton", getFragmentBoxButton);
    r("getFragmentByRouletteButton", getFragmentByRouletteButton);
    r("getFragmentbyShopButton", getFragmentbyShopButton);
    r("closeFragmentBoxButton", closeFragmentBoxButton);
    r("ExitButton", ExitButton);
    r("closeType", closeType);
    r("selectedSideID", selectedSideID);
    r("page", page);
}

void SideStoryPanel::Init() {
    engine::Ref<SideStoryPanel> self(this);
    Wire(ExitButton, self, &SideStoryPanel::FinishButton_OnClick);
    // The page is not clamped here. RefreshPage hides the next arrow on page 3 and the previous
    // arrow on page 1, and that keeps a page that starts within 1 to 3 inside this range.
    auto turn = [self](int by) {
        if (!self) return;
        self->page += by;
        self->RefreshPage();
    };
    for (auto [object, by] : {std::pair{nextButton, 1}, std::pair{previousButton, -1}})
        if (auto* button = object ? object->GetComponent<engine::Button>() : nullptr)
            button->onClick.AddListener([turn, by] { turn(by); });
    if (getFragmentBoxButton)
        getFragmentBoxButton->onClick.AddListener([self] {
            if (self) self->ShowPart(self->getFragmentBoxObject.get(), true);
        });
    Wire(getFragmentByRouletteButton, self, &SideStoryPanel::GoRoulette);
    Wire(getFragmentbyShopButton, self, &SideStoryPanel::GoShop);
    Wire(closeFragmentBoxButton, self, &SideStoryPanel::CloseGetFragmentBoxObject);
    RefreshPage();
    ResizePanelBackground(background.get());
}

void SideStoryPanel::RefreshPage() {
    ShowPart(nextButton.get(), page < kPages);
    ShowPart(previousButton.get(), page > 1);
    for (const auto& item : sideStoryItems) {
        if (!item) continue;
        // ceil(id / 4): side stories 1-4 on page 1, 5-8 on page 2, 9-12 on page 3.
        const int itemPage = (item->sideStory_id + kPerPage - 1) / kPerPage;
        // An entry whose id is still 0 comes out as page 0, so it stays hidden on pages 1 to 3.
        ShowPart(item->gameObject(), itemPage == page);
    }
}

void SideStoryPanel::Show() {
    if (fragmentCount)
        fragmentCount->text = "x " + std::to_string(Common_Valuable::playerSideStoryFragmentAmount);
    for (std::size_t i = 0; i < sideStoryItems.size(); ++i)
        if (sideStoryItems[i]) sideStoryItems[i]->SetupItem(static_cast<int>(i));
    // The card stories are always open, on a panel that places them.
    for (int element = kFirstCardStory; element <= kLastCardStory; ++element) {
        // This loop has to follow the SetupItem calls, which would otherwise set the locks again
        // from the unlock list. The break covers a shorter panel: with ten entries, element 9 is
        // opened and element 10 is skipped.
        if (element >= static_cast<int>(sideStoryItems.size())) break;
        SideStoryPanel_SideStoryItem* item = sideStoryItems[static_cast<std::size_t>(element)].get();
        if (!item) continue;
        ShowPart(item->unlockRequirement.get(), false);
        ShowPart(item->lockImage.get(), false);
        item->fragmentLock = false;
    }
}

// The id is read here, at sending time, so a caller has to set selectedSideID first.
void SideStoryPanel::SendUnlock() {
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get())
            title->SceneRequests().Connection_PlayerUnlockSideStory(selectedSideID);
    } else if (HostRequests* host = ChapterHost::SceneRequests()) {
        host->Connection_PlayerUnlockSideStory(selectedSideID);
    }
}

void SideStoryPanel::StartSideStory() {
    // Set ahead of both branches, so that the choice is in place before the scene starts loading
    // or the host starts the story.
    Common_Valuable::choose_sidestoryid = selectedSideID;
    Common_Valuable::ISsidestory = true;
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get()) StartCoroutine(title->LoadingScene());
        return;
    }
    ChapterPlay* host = ChapterHost::Play();
    ChapterHud* hud = ChapterHost::Hud();
    // Both parts are checked before the chat is reset, so a missing one leaves the chat data alone
    // and the panel open.
    if (!host || !hud) return;
    if (Chat* chat = Chat::Share()) chat->Reset_ChatData(0, {});
    host->StartSideStory();
    hud->SetCurrentUI(nullptr);
    Close();
}

// The fragment box is closed first, so it is not still up when the panel is opened again. The
// panel itself closes even if no host took the request.
void SideStoryPanel::GoRoulette() {
    CloseGetFragmentBoxObject();
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get()) title->RewardButton_OnClick(this);
    } else if (ChapterPanels* host = ChapterHost::Panels()) {
        host->RewardButton_OnClick(this);
    }
    Close();
}

void SideStoryPanel::GoShop() {
    CloseGetFragmentBoxObject();
    if (Common_Valuable::inTitleScene) {
        if (TitleHost* title = TitleHost::Get()) title->ShopButton_OnClick(this);
    } else if (ChapterPanels* host = ChapterHost::Panels()) {
        host->ShopPanelButton_OnClick(this);
    }
    Close();
}

void SideStoryPanel::CloseGetFragmentBoxObject() { ShowPart(getFragmentBoxObject.get(), false); }

void SideStoryPanel::FinishButton_OnClick() {
    if (getFragmentBoxObject && getFragmentBoxObject->activeSelf()) CloseGetFragmentBoxObject();
    // Leaves for the title scene and drops the side-story selection. closeType falls back to 0, so
    // a second press would take the ordinary path below; disabling the button keeps that press
    // out.
    if (closeType == 1) {
        Common_Valuable::ISsidestory = false;
        Common_Valuable::choose_sidestoryid = -1;
        closeType = 0;
        if (ExitButton) ExitButton->interactable = false;
        if (ChapterPlay* host = ChapterHost::Play()) host->LoadTitleScene(false);
        return;
    }
    if (Common_Valuable::inTitleScene) {
        TitleHost* title = TitleHost::Get();
        if (!title) return;
        // An empty previous UI is filled with the main menu before the current UI is cleared and
        // read back for SwitchUI.
        if (!title->PreviousUI()) title->SetPreviousUI(title->MainMenuPanel());
        title->SetCurrentUI(nullptr);
        SwitchUI(title->CurrentUI());
        return;
    }
    if (ChapterHud* host = ChapterHost::Hud()) host->SetCurrentUI(nullptr);
    Close();
}

void SideStoryPanel::UnlockPermissionPassCheck(bool pass) {
    MessageBox* box = MessageBox::Share();
    if (!box) return;
    if (!pass) {
        box->Show(MessageBoxType::OK, Text("SideStoryUnlockConditionDeny"));
        return;
    }
    engine::Ref<SideStoryPanel> self(this);
    // OK sends the id that is selected at that moment, which need not be the one selected when the
    // question opened.
    box->Show(MessageBoxType::OKCancel, Text("SideStoryUnlockConfirm"), [self] {
        if (self) self->SendUnlock();
    });
}

// Element 0 stands for side story 1, and an empty state hides its entry. Otherwise the entry is
// shown first and its state checked afterwards, so one with a malformed state such as "1;0;x"
// stays visible while the later entries keep their former visibility. The middle field is not
// checked.
void SideStoryPanel::SetUP_Bychoosestory_V2(int storyid) {
    const auto story = static_cast<Story>(storyid);
    for (std::size_t i = 0; i < sideStoryItems.size(); ++i) {
        SideStoryPanel_SideStoryItem* item = sideStoryItems[i].get();
        if (!item) continue;
        const int sideStory = static_cast<int>(i) + 1;
        const std::string state = Common_Valuable::GetSideStoryState(story, sideStory);
        if (state.empty()) {
            ShowPart(item->gameObject(), false);
            continue;
        }
        ShowPart(item->gameObject(), true);
        // Read, not applied: a malformed state ends the walk at this entry.
        const auto fields = textfields::Split(state, ';');
        if (fields.size() < 3 || !textfields::ReadInt(fields[0]) || !textfields::ReadInt(fields[2])) {
            engine::Log::error("side stories: the state '" + state + "' of side story " +
                               std::to_string(sideStory) +
                               " is not number;flag;number; the entries after it are left as they are");
            return;
        }
    }
}

void SideStoryPanel::GetPlayerSideStoryFragmentRecord(int storyid, std::function<void(bool)>) {
    if (!Common_Valuable::inTitleScene) return;
    TitleHost* title = TitleHost::Get();
    if (!title) return;
    engine::Ref<SideStoryPanel> self(this);
    // The reply may come after the panel is gone, hence the test of the reference; a success then
    // leads on to SetUP_Bychoosestory_V2.
    title->Connection_GetPlayerSideStoryFragmentRecord(storyid, [self](bool success) {
        if (self) self->GetPlayerSideStoryFragmentRecord_CallBack(success);
    });
}

void SideStoryPanel::ResetSideStoryFragmentRecord() { GetPlayerSideStoryFragmentRecord(1, {}); }

void SideStoryPanel::GetPlayerSideStoryFragmentRecord_CallBack(bool success) {
    if (success) SetUP_Bychoosestory_V2(1);
}
