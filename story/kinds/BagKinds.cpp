/*
 * Carries out story triggers that change the player's bag and parts of the HUD. Kinds() pairs each
 * trigger kind with a runner that hands the content text to one of the functions below; that
 * function checks the text, then acts on the host, the play state or the dialogue box. False comes
 * back only for text that can't be read, while a missing host or dialogue box still gives true, so
 * it doesn't end the trigger list.
 */
#include "story/kinds/BagKinds.h"

#include <charconv>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "foundation/Common_Valuable.h"
#include "foundation/Item.h"
#include "foundation/Save_Load.h"
#include "story/Chat.h"
#include "story/Chat_UI.h"
#include "story/GamePlay_StorySceneHandler.h"
#include "story/StoryHost.h"
#include "story/StoryTriggerType.h"
#include "story/kinds/KindContent.h"

namespace {

using Kind = StoryTriggerType;
// These kinds act on the host's bag and HUD only.
using KindContent::Host;

// The whole text must be the number: "12" gives 12, while "12a", " 12", an empty text or a value
// too large for the type gives none. Comparing `end` with the end of the text catches trailing
// characters, since from_chars stops at them without an error.
template <class Number>
std::optional<Number> Parse(std::string_view kindName, std::string_view text, std::string_view content) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        engine::Log::warning(std::string(kindName) + ": '" + std::string(text) + "' in content '" +
                             std::string(content) + "' is not a number; the trigger ends here");
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::span<const KindEntry> BagKinds::Kinds() {
    // The returned span only points at this table, so the table must be static to outlive the
    // call.
    static constexpr KindEntry kinds[] = {
        {Kind::AddBagItem, [](const KindCall& call) { return AddBagItem(call.content); }},
        {Kind::RemoveBagItem, [](const KindCall& call) { return RemoveBagItem(call.content); }},
        {Kind::TipBulbToggle, [](const KindCall& call) { return TipBulbToggle(call.content); }},
        {Kind::TutorialHandler, [](const KindCall& call) { return TutorialHandler(call.content); }},
        {Kind::SetBagPanelButton_onoff,
         [](const KindCall& call) { return SetBagPanelButton_onoff(call.content); }},
        {Kind::SetFocusimage_size, [](const KindCall& call) { return SetFocusimage_size(call.content); }},
        {Kind::HandleSystemUIShow, [](const KindCall& call) { return HandleSystemUIShow(call.content); }},
        {Kind::ShowInvestigationNoticeBox,
         [](const KindCall& call) { return ShowInvestigationNoticeBox(call.content); }},
    };
    return kinds;
}

bool BagKinds::AddBagItem(std::string_view content) {
    const auto item = Parse<int>("AddBagItem", content, content);
    if (!item) return false;
    if (auto* host = Host("AddBagItem")) host->Add_Item_To_Player_Bag(*item);
    return true;
}

bool BagKinds::RemoveBagItem(std::string_view content) {
    const auto item = Parse<int>("RemoveBagItem", content, content);
    if (!item) return false;
    auto* host = Host("RemoveBagItem");
    if (!host) return true;
    host->Force_Remove_Item_From_Bag(*item);
    if (host->BagPanelOpen()) host->BagButton_OnClick();
    // The hand is looked at after the removal, and emptied only when it holds this very id;
    // another item stays in the hand.
    if (const Item* held = host->Get_HandItem(); held && held->id == *item) host->SetGeted_Item(nullptr);
    return true;
}

bool BagKinds::SetBagPanelButton_onoff(std::string_view content) {
    const bool allowed = content == "0";
    // The permission is written to the play state before the host is looked up, so it is set even
    // when no host is there to change the button.
    Common_Valuable::ply_cur_GPState().itempanelpermission = allowed;
    if (auto* host = Host("SetBagPanelButton_onoff")) host->BagPanelButton_OnOff(allowed);
    return true;
}

bool BagKinds::TutorialHandler(std::string_view content) {
    const auto step = Parse<int>("TutorialHandler", content, content);
    if (!step) return false;
    if (auto* host = Host("TutorialHandler")) host->BagTutorialStep(*step);
    return true;
}

bool BagKinds::TipBulbToggle(std::string_view content) {
    if (content != "0" && content != "1") return true;
    // The content works the other way round from the flag: "0" passes true and "1" passes false.
    if (auto* host = Host("TipBulbToggle")) host->AdsGetKeyButton_Enable(content == "0");
    return true;
}

bool BagKinds::HandleSystemUIShow(std::string_view content) {
    if (auto* host = Host("HandleSystemUIShow")) host->EnableSystemUIShow(content != "1");
    return true;
}

bool BagKinds::SetFocusimage_size(std::string_view content) {
    float width = 640, height = 640;
    if (!content.empty()) {
        const auto split = content.find(';');
        if (split == std::string_view::npos) {
            engine::Log::warning("SetFocusimage_size: content '" + std::string(content) +
                                 "' is not width;height; the trigger ends here");
            return false;
        }
        // Only the first semicolon splits, so "800;600" gives 800 by 600, while "800;600;1" leaves
        // "600;1" as the height and is refused. The text is checked before the dialogue box is
        // looked for, so malformed content ends the trigger even in a scene without one.
        const auto w = Parse<float>("SetFocusimage_size", content.substr(0, split), content);
        if (!w) return false;
        const auto h = Parse<float>("SetFocusimage_size", content.substr(split + 1), content);
        if (!h) return false;
        width = *w;
        height = *h;
    }
    Chat* chat = Chat::Share();
    if (!chat || !chat->chat_ui) {
        engine::Log::warning("SetFocusimage_size: no dialogue box in the scene; skipped");
        return true;
    }
    chat->chat_ui->SetFocusImageSize(width, height);
    return true;
}

bool BagKinds::ShowInvestigationNoticeBox(std::string_view content) {
    auto* host = Host("ShowInvestigationNoticeBox");
    // Without a host even the investigation flags stay as they are and nothing is saved.
    if (!host) return true;
    auto& state = Common_Valuable::ply_cur_GPState();
    if (content == "-1" || content == "-2") {
        host->HideInvestigationButtons(content == "-1");
        state.isInvestigationMode = false;
        // The flags are changed before the save call, so the save runs with the new values in
        // place.
        if (content == "-1") state.isAdsBulbOn = false;
        Save_Load::Save();
        return true;
    }
    // The head-up is a routine that runs on the story interpreter. The content is copied into a
    // string because the routine can go on after this call, when the text behind the view may be
    // gone.
    if (auto* story = GamePlay_StorySceneHandler::Share())
        story->StartCoroutine(host->ShowInvestigationHeadUp(std::string(content)));
    else
        engine::Log::warning("ShowInvestigationNoticeBox: no story interpreter; the head-up is not shown");
    return true;
}
