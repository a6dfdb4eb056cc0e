// Currencies, shop lists, card draws, ad rewards, the seven-day record and skin cards.
#include <optional>
#include <vector>

#include "base/TextFields.h"
#include "engine/Log.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "foundation/Save_Load.h"
#include "foundation/ServerRecord_Reading.h"
#include "net/catalogue/API_Vantor2.h"
#include "net/catalogue/RequestParams.h"
#include "net/catalogue/ShopItem.h"
#include "net/catalogue/UnshownDraws.h"
#include "net/runner/ConnectionManager.h"

namespace {

using AltDebug::Debug;
using requestparams::Int;
using requestparams::Join;

// Decimal integers joined by `separator`, every one strict; nothing on any bad or empty field.
std::optional<std::vector<int>> strictInts(std::string_view text, char separator) {
    std::vector<int> out;
    for (auto field : textfields::Split(text, separator)) {
        const auto value = textfields::ReadInt(field);
        // One bad field drops the whole list: with ";" as separator "117;121" gives {117, 121},
        // while "117;x" gives nothing even though 117 had been read.
        if (!value) return std::nullopt;
        out.push_back(*value);
    }
    return out;
}

// What the shop-text and event-item tables take, read whole.
bool isShopTextList(std::string_view text) { return server_record::ParseShopTexts(text).has_value(); }
// Like the check above, this is a trial read whose result is thrown away. Callers run it before
// the Common_Valuable parser, which writes shared state, so that a bad reply can be refused with
// the old tables still in place.
bool isEventItemList(std::string_view text) { return server_record::ParseEventItems(text).has_value(); }

// The draw panel of the running scene, or a log line when there is none: the step still succeeds.
DrawPanelReplies* drawPanel(const API_Vantor2& api, std::string_view request) {
    // The lookup runs at the moment a reply is handled, not when the request is sent, because the
    // scene may have changed in between. The result can be null, so each caller tests it before
    // use.
    DrawPanelReplies* panel = api.CurrentDrawPanel();
    if (!panel)
        engine::Log::warning(std::string(request) +
                             ": no draw panel in the running scene; the reply is dropped");
    return panel;
}

// Sends a request without an apply step, for calls where only the outcome matters. The tokened
// flag is for calls that grant or spend something, where a resend after a lost reply must not
// count twice.
engine::Routine plain(API_Vantor2& api, APIRequestFunc func, std::string params = {}, bool tokened = false) {
    API_Vantor2::RequestSpec call{func, std::move(params)};
    call.tokened = tokened;
    return api.Request(std::move(call));
}

// A counter reply: one strict integer.
engine::Routine counter(API_Vantor2& api, APIRequestFunc func, int& target) {
    // The target is held by reference and written when the reply arrives, after this function has
    // returned. It therefore has to outlive the request; the callers here pass static fields of
    // Common_Valuable.
    API_Vantor2::RequestSpec call{func, ""};
    call.apply = [&target](std::string_view data) {
        const auto value = textfields::ReadInt(data);
        // An unreadable number fails the step and leaves the previous count in place.
        if (!value) return false;
        target = *value;
        return true;
    };
    return api.Request(std::move(call));
}

// Paid draws: the log line, the analytics event, then the cards to the draw panel.
engine::Routine paidDraws(API_Vantor2& api, APIRequestFunc func, std::string_view logLine,
                          FlurryLogEvent event, bool logReply = true) {
    API_Vantor2::RequestSpec call{func, ""};
    call.tokened = true;
    call.logReply = logReply;
    // No pack left to hand out: the order's pack was handed out before (its cards shown by the
    // bought-draws check), so the purchase is complete.
    call.doneBefore = ::APIError::NotEnoughSourceAmount;
    // The log line is copied into the closure because the string_view parameter may no longer
    // point at live text when the reply comes. The api object is held by reference and has to
    // exist until then.
    call.apply = [&api, logLine = std::string(logLine), event](std::string_view data) {
        if (data.empty()) return true;  // done before: nothing to show
        Debug::Log(logLine + std::string(data));
        // The event is sent after the empty-reply exit above, so an order that was completed
        // earlier is not counted again as a new draw.
        CustomFlurryAnalyticsManager::logEvent(event, false);
        // The event's own name labels the warning when no panel is found. The draw has already
        // been logged and counted by then, and the step still succeeds.
        if (auto* panel = drawPanel(api, FlurryLogEventName(event)))
            panel->CollectRewardsFromContinousDraw(data);
        return true;
    };
    return api.Request(std::move(call));
}

}  // namespace

// Tokened because it changes a balance, as do the three calls that follow. The amount is sent
// exactly as given, with no check for zero or a negative number at this point.
engine::Routine API_Vantor2::Add_Diamond(int diamond_Amount) {
    return plain(*this, APIRequestFunc::AddDiamond, Int(diamond_Amount), true);
}

engine::Routine API_Vantor2::Add_Key(int key_Amount) {
    return plain(*this, APIRequestFunc::AddKey, Int(key_Amount), true);
}

// Whether diamonds are added or taken is decided by the request kind alone; the number carries no
// direction of its own, so it is passed on as the caller wrote it.
engine::Routine API_Vantor2::Use_Diamond(int diamond_Amount) {
    return plain(*this, APIRequestFunc::UseDiamond, Int(diamond_Amount), true);
}

engine::Routine API_Vantor2::Use_Key(int key_Amount) {
    return plain(*this, APIRequestFunc::UseKey, Int(key_Amount), true);
}

engine::Routine API_Vantor2::GetShopItemList() {
    RequestSpec call{APIRequestFunc::GetShopitemlist, ""};
    // The reply replaces the whole shared list. Should the reader return nothing, the list becomes
    // empty instead of keeping the entries of an earlier reply.
    call.apply = [](std::string_view data) {
        // Bad records are skipped by the list reader; the list itself always reads.
        Common_Valuable::shopitemlist =
            ShopItem::ParseList(data).value_or(std::vector<std::shared_ptr<ShopItem>>{});
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetShopItemTextList(int lang) {
    RequestSpec call{APIRequestFunc::GetShopitemtextlist, Int(lang)};
    call.apply = [](std::string_view data) {
        // An empty reply means there are no texts for this language request: the step succeeds and
        // the texts already loaded stay.
        if (data.empty()) return true;
        // The check has to come before the parser below, which writes the shared table; a failed
        // check ends the step with that table unchanged.
        if (!isShopTextList(data)) return false;
        Common_Valuable::Parseshopitemtextlist(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetEVTItemList() {
    RequestSpec call{APIRequestFunc::GetShopEventItemlist, ""};
    call.apply = [](std::string_view data) {
        // Here "-1", not an empty reply, stands for no event items. It counts as success and does
        // not clear items loaded earlier.
        if (data == "-1") return true;
        if (!isEventItemList(data)) return false;
        Common_Valuable::ParseEventitem(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::CheckEvtitemValid(int EvtID) {
    return plain(*this, APIRequestFunc::CheckShopEventItemValid, Int(EvtID));
}

// Does in one request what the three list calls above do separately, and fills the same shared
// tables. The reply has its parts joined by "&", each with its own sign for "none".
engine::Routine API_Vantor2::GetAllShopitemList(int storyid, int lang) {
    RequestSpec call{APIRequestFunc::Connection_GetShopItemlist, Join({Int(storyid), Int(lang)})};
    call.logFailure = true;
    call.apply = [](std::string_view data) {
        // shop list & shop texts (may be empty) & event items ("-1" for none); nothing unless all read.
        const auto parts = textfields::Split(data, '&');
        // The guard makes parts[0] to parts[2] valid to index; further parts are ignored.
        if (parts.size() < 3) return false;
        // Both checks stand ahead of the first write, so a bad event part cannot leave a new shop
        // list beside old texts. The shop list itself is not checked, since an unreadable one
        // simply becomes empty.
        if (!parts[1].empty() && !isShopTextList(parts[1])) return false;
        if (parts[2] != "-1" && !isEventItemList(parts[2])) return false;
        Common_Valuable::shopitemlist =
            ShopItem::ParseList(parts[0]).value_or(std::vector<std::shared_ptr<ShopItem>>{});
        // For a reply of the form "list&&-1" the second part is empty and the third is "-1", so
        // only the shop list is replaced while texts and event items keep their earlier content.
        if (!parts[1].empty()) Common_Valuable::Parseshopitemtextlist(parts[1]);
        if (parts[2] != "-1") Common_Valuable::ParseEventitem(parts[2]);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetAdsDailyRewardRemainRecords() {
    return counter(*this, APIRequestFunc::GetPlayerTurntableRecord, Common_Valuable::luckyDrawDailyRemains);
}

engine::Routine API_Vantor2::UpdateAdsDiamondDailyRemainsRecord() {
    return plain(*this, APIRequestFunc::UpdatePlayerTurntableRecord);
}

// Runs in three stages: the draw is noted in UnshownDraws under its token before sending, the
// reply goes to the draw panel, and the finished step settles the note according to the outcome.
engine::Routine API_Vantor2::PlayerGetDailyDrawReward() {
    RequestSpec call{APIRequestFunc::PlayerGetTurntableRewardRecord, ""};
    call.tokened = true;
    call.apply = [this](std::string_view data) {
        Debug::Log("SHOW ME THE REWARD : " + std::string(data));
        // The reply is the reward and the remaining count, so "42;3" calls GetRewardFromServer(42,
        // 3). Both must be whole numbers, and fields after the second are ignored.
        const auto fields = textfields::Split(data, ';');
        if (fields.size() < 2) return false;
        const auto reward = textfields::ReadInt(fields[0]);
        const auto left = textfields::ReadInt(fields[1]);
        if (!reward || !left) return false;
        // A missing panel is not a failure: the server has made the draw by now, so the step
        // reports success and the kept note is what remembers the card.
        if (auto* panel = drawPanel(*this, "daily draw")) panel->GetRewardFromServer(*reward, *left);
        return true;
    };
    // Kept until its card is seen: a stop before that shows it at the next start.
    auto* runner = ConnectionManager::Share();
    // The token is copied once and used for both Keep and Answered. Reading it again in the
    // finished step could give a different one, because the runner may have moved on to another
    // request.
    const std::string token = runner ? runner->currentToken() : std::string();
    UnshownDraws::Keep(static_cast<std::int32_t>(APIRequestFunc::PlayerGetTurntableRewardRecord), token);
    // Only Success and Fail settle the note. With any other result it is unknown whether the
    // server made the draw, so the note stays as it was kept.
    call.finished = [token](const API_Result& result) {
        if (result.Success())
            UnshownDraws::Answered(token, true);
        else if (result.Result == ResultEnum::Fail)
            UnshownDraws::Answered(token, false);  // refused: nothing was drawn
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::PlayerGetAdsDiamondReward(int rewardid) {
    return plain(*this, APIRequestFunc::PlayerGetTurntableRewardRecord_V2, Int(rewardid), true);
}

engine::Routine API_Vantor2::GetPlayerAdsKeyRecord() {
    return counter(*this, APIRequestFunc::GetPlayerAdsGetKeyRecord, Common_Valuable::keyDailyDrawRemains);
}

engine::Routine API_Vantor2::UpdatePlayerAdsKeyRecord() {
    return plain(*this, APIRequestFunc::UpdatePlayerAdsGetKeyRecord);
}

// The empty parameter text is spelled out only to reach the tokened argument that follows it.
engine::Routine API_Vantor2::PlayerGetAdsKeyRewardRecord() {
    return plain(*this, APIRequestFunc::PlayerGetAdsKeyRecord, {}, true);
}

engine::Routine API_Vantor2::GetPlayerDailyRewardRecord() {
    RequestSpec call{APIRequestFunc::GetPlayerAdsRewardsRecord, ""};
    call.apply = [](std::string_view data) {
        Debug::Log("SHOW ME DAILY REWARD RECORD : " + std::string(data));
        // Stored as received and without a check, so code that reads dailyRewardRecord has to cope
        // with whatever text came, including an empty one.
        Common_Valuable::dailyRewardRecord = std::string(data);
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::PlayerGetDailyAdReward() {
    return plain(*this, APIRequestFunc::PlayerGetAdsRewards, {}, true);
}

engine::Routine API_Vantor2::GetPlayerSkinRecord() {
    RequestSpec call{APIRequestFunc::GetPlayerClothCardRecord, ""};
    call.apply = [](std::string_view data) {
        // The new list is read in full before the shared one is replaced; a single bad card number
        // fails the step and keeps the old list and flags.
        auto cards = strictInts(data, ';');
        if (!cards) return false;
        Common_Valuable::drewCardList = std::move(*cards);
        // Looks through the shared list, so it must run after the assignment above. Both bounds
        // are included: a reply of "118;200" sets haveRabbitCard through 118, while 200 lies in
        // neither range.
        auto holds = [](int low, int high) {
            for (int card : Common_Valuable::drewCardList)
                if (card >= low && card <= high) return true;
            return false;
        };
        // The flags are only ever set here; each set saves the profile.
        if (holds(117, 120)) {
            Common_Valuable::player().haveRabbitCard = true;
            Save_Load::SavePrefs();
        }
        if (holds(121, 124)) {
            Common_Valuable::player().haveXmasCard = true;
            Save_Load::SavePrefs();
        }
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::GetPlayerDailyFreeKeyUsageRecord() {
    return plain(*this, APIRequestFunc::GetPlayerClothCardRecord);
}

engine::Routine API_Vantor2::CheckDailyDrawFirstAd() {
    RequestSpec call{APIRequestFunc::GetPlayerTurntableRecord_NeedAds, ""};
    call.logReply = false;
    call.apply = [this](std::string_view data) {
        // Any reply other than exactly "1", an empty one included, is passed to the panel as
        // false.
        if (auto* panel = drawPanel(*this, "first draw")) panel->SetFirstDraw(data == "1");
        return true;
    };
    return Request(std::move(call));
}

// Differs from the ten-draw call in its log text, its event and in turning logReply off; the log
// line inside paidDraws still prints the cards.
engine::Routine API_Vantor2::GetFiveDrawsRewardByPayment() {
    return paidDraws(*this, APIRequestFunc::PlayerFiveDrawsByPayment,
                     "5 DRAW Return : ", FlurryLogEvent::FiveDraws,
                     /*logReply=*/false);
}

engine::Routine API_Vantor2::GetTenDrawsRewardByPayment() {
    return paidDraws(*this, APIRequestFunc::PlayerTenDrawsByPayment,
                     "10 DRAW Return : ", FlurryLogEvent::TenDraws);
}

engine::Routine API_Vantor2::CheckPlayerPayDraw() {
    RequestSpec call{APIRequestFunc::CheckPlayerPayDraws, ""};
    call.tokened = true;
    call.logReply = false;
    call.apply = [this](std::string_view data) {
        // With no bought draws waiting the reply is "-1" and no dialog is opened.
        if (data == "-1") return true;
        auto* runner = ConnectionManager::Share();
        // Without a runner there is no dialog to carry the cards, so the step fails instead of
        // reporting success for cards nobody saw.
        if (!runner) return false;
        // OK hands over the cards this reply showed, whatever the runner has run since.
        runner->dialogs().ShowOK(Common_Valuable::GetTextByKey("RetrieveInAppItem_PreviouslyPurchased"),
                                 [self = engine::Ref<API_Vantor2>(this), cards = std::string(data)] {
                                     // The player may press OK long after the reply was handled.
                                     // That is why the reference is tested first, the cards were
                                     // copied into the closure, and the panel is looked up only
                                     // now.
                                     if (!self) return;
                                     if (auto* panel = drawPanel(*self, "bought draws"))
                                         panel->CollectRewardsFromContinousDraw(cards);
                                 });
        // Success means the dialog was opened, not that the player has pressed OK.
        return true;
    };
    return Request(std::move(call));
}

engine::Routine API_Vantor2::UpdateAdsClickCount(int ads_id) {
    return plain(*this, APIRequestFunc::UpdateAdsClickCount, Int(ads_id));
}

engine::Routine API_Vantor2::PlayerStorePurchase(std::string orderId, std::string product,
                                                 std::string receipt) {
    API_Vantor2::RequestSpec call{
        APIRequestFunc::PlayerStorePurchase,
        Join({requestparams::SafeText(orderId, 128), requestparams::SafeText(product),
              requestparams::SafeText(receipt, 256)})};
    // The token covers a resend of this same request; doneBefore below covers an order the server
    // had already granted, which then ends as completed instead of as an error.
    call.tokened = true;
    // The server granted this order before (its reply was lost): the store may forget it.
    call.doneBefore = ::APIError::UpdateDBBuyEventFail;
    return Request(std::move(call));
}
