/*
 * Fills the shop's rows from configured tabs, prices them from the store's answers and carries a
 * purchase through to its acknowledgement. Show sends waiting orders, starts a price request and
 * draws the tab chosen by index; ShowTab copies that tab's list into temp_, from which UIShow
 * fills the row objects. A pressed row calls Purchase, and the result comes back later through the
 * listener that Init registers. OnPurchaseFinished then hands a charged order to the server, or
 * parks it in waiting_ until the player is logged in. The order is acknowledged to the store after
 * the server's success, which is the order of steps that keeps a charged purchase from being lost.
 */
#include "progression/Season2_ShopPanel.h"

#include <algorithm>
#include <utility>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/resources/AssetField.h"
#include "engine/services/Services.h"
#include "engine/services/StoreProducts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/AltDebug.h"
#include "foundation/Common_Valuable.h"
#include "foundation/CustomFlurryAnalyticsManager.h"
#include "net/catalogue/ShopItem.h"
#include "progression/EconomyScene.h"
#include "progression/RewardPanel_V2.h"

using AltDebug::Debug;

namespace {

constexpr float kStoreStartWait = 0.5f;
// The pause follows each product query, so a pass over the 26 ids takes at least 0.5 + 26 * 0.15 =
// 4.4 seconds.
constexpr float kProductWait = 0.15f;

// Accepts both a game object and a component on one. The compile-time branch is needed because the
// two are reached by different calls, and only the matching one is instantiated for T.
template <class T>
void ShowObject(const engine::Ref<T>& part, bool show) {
    if (!part) return;
    if constexpr (std::is_same_v<T, engine::GameObject>)
        part->SetActive(show);
    else
        part->gameObject()->SetActive(show);
}

// An empty key means the row has no such text, so it skips the lookup and gives an empty string.
std::string TextOf(const std::string& key) {
    return key.empty() ? std::string() : Common_Valuable::GetTextByKey(key);
}

}  // namespace

// The strings go to the store exactly as written, and itemprice compares the answers with them by
// way of StoreProductId, so altering a spelling asks for a different product. The size is fixed in
// the header: a shorter list would leave empty ids at the end, which would be queried too.
const std::array<std::string_view, 26> Season2_ShopPanel::packagename{"chrismas_package",
                                                                      "special_package",
                                                                      "newplayer_package_1",
                                                                      "newplayer_package_2",
                                                                      "advanced_package",
                                                                      "special_package_2",
                                                                      "settingbook_unlock",
                                                                      "allsidestory_unlock",
                                                                      "cancel_tipsadv",
                                                                      "crystal_5",
                                                                      "crystal_30",
                                                                      "crystal_50",
                                                                      "crystal_100",
                                                                      "crystal_150",
                                                                      "key_1",
                                                                      "key_10",
                                                                      "key_20",
                                                                      "key_30",
                                                                      "key_50",
                                                                      "key_80",
                                                                      "key_280",
                                                                      "skipticket_3",
                                                                      "skipticket_10",
                                                                      "skipticket_20",
                                                                      "draw_5_times",
                                                                      "draw_10_times"};

void Season2_ShopItemDetail::reflect(engine::Reflector& r) {
    r("itemid", itemid);
    r("itemname", itemname);
    r("itemdetail", itemdetail);
    r("iconnumber", iconnumber);
    r("backgroundnumber", backgroundnumber);
    r("price", price);
}

// ---- one row

void Season2_ShopPanelObject::Awake() {
    if (!itembutton) return;
    // The listener holds a Ref and tests it instead of capturing this, so a press that arrives
    // after the row is gone does nothing.
    engine::Ref<Season2_ShopPanelObject> self(this);
    itembutton->onClick.AddListener([self] {
        if (self) self->itembutton_OnClick();
    });
}

void Season2_ShopPanelObject::InitObject(Season2_ShopPanel* shop) { main.reset(shop); }

// Row objects are reused between tabs. The id stored here decides what the next press buys, so it
// has to change together with the texts and the price.
void Season2_ShopPanelObject::setItem(int id, std::string_view name, std::string_view detail,
                                      std::string_view price) {
    itemid = id;
    if (ItemName_Text) ItemName_Text->text = std::string(name);
    if (ItemDetail_Text) ItemDetail_Text->text = std::string(detail);
    if (Itemprice_Text) Itemprice_Text->text = std::string(price);
    if (BlackArea) BlackArea->SetActive(Season2_ShopPanel::IsOneTimePackage(id));
}

void Season2_ShopPanelObject::seticon(std::shared_ptr<engine::Sprite> icon_sprite, bool show) {
    if (!Icon) return;
    Icon->gameObject()->SetActive(show);
    // A hidden icon keeps its previous sprite; it is replaced the next time an icon is shown.
    if (show) Icon->sprite = std::move(icon_sprite);
}

void Season2_ShopPanelObject::setbackground(std::shared_ptr<engine::Sprite> background, bool showline) {
    if (Background) Background->sprite = std::move(background);
    ShowObject(Line, showline);
}

void Season2_ShopPanelObject::itembutton_OnClick() {
    // Every one-time package counts as owned by the player.
    if (Season2_ShopPanel::IsOneTimePackage(itemid)) {
        Debug::Log("Alreadybuy");
        return;
    }
    // Placed after the check above, so presses on one-time packages are not logged as item clicks.
    CustomFlurryAnalyticsManager::logEvent(AnalyticsEventName::ClickItem(itemid), false);
    Debug::Log("can buy : " + std::to_string(itemid));
    if (main) main->Purchase(itemid);
}

void Season2_ShopPanelObject::reflect(engine::Reflector& r) {
    r("main", main);
    r("itemid", itemid);
    r("itembutton", itembutton);
    r("Icon", Icon);
    r("Background", Background);
    r("Line", Line);
    r("ItemName_Text", ItemName_Text);
    r("ItemDetail_Text", ItemDetail_Text);
    r("Itemprice_Text", Itemprice_Text);
    r("BlackArea", BlackArea);
}

// ---- the panel

bool Season2_ShopPanel::IsOneTimePackage(int itemid) {
    // Both the dark overlay in setItem and the refusal in itembutton_OnClick depend on this list.
    // An id without a case, including an unknown one, counts as repeatable.
    switch (static_cast<ShopItemId>(itemid)) {
        case ShopItemId::special_package:
        case ShopItemId::newplayer_package_1:
        case ShopItemId::newplayer_package_2:
        case ShopItemId::advanced_package:
        case ShopItemId::special_package_2:
        case ShopItemId::settingbook_unlock:
        case ShopItemId::allsidestory_unlock:
        case ShopItemId::cancel_tipsadv:
        case ShopItemId::chrismas_package: return true;
        default: return false;
    }
}

std::string_view Season2_ShopPanel::get_name(int itemid) { return StoreProductId(itemid); }

void Season2_ShopPanel::Init() {
    engine::Ref<Season2_ShopPanel> self(this);
    // Ties a button to a member function. The lambda copies the handler and a Ref to the panel, so
    // it outlives this local helper and does nothing once the panel is gone. A button that is not
    // set is skipped.
    auto wire = [self](engine::Ref<engine::Button>& button, void (Season2_ShopPanel::*handler)()) {
        if (button)
            button->onClick.AddListener([self, handler] {
                if (self) ((*self).*handler)();
            });
    };
    wire(LimitItemListButton, &Season2_ShopPanel::limititemlistbutton_onclick);
    wire(KeyListButton, &Season2_ShopPanel::keylistbutton_onclick);
    wire(DiamondListButton, &Season2_ShopPanel::diamondlistbutton_onclick);
    wire(SkipticketListButton, &Season2_ShopPanel::skipticketlistbutton_onclick);
    wire(ExitButton, &Season2_ShopPanel::FinishButton_OnClick);
    // The store service exists apart from this panel, so the returned token is kept for OnDestroy
    // to remove the listener. A token of 0 stands for no registration.
    purchaseListener_ =
        engine::Services::store().purchaseFinished.AddListener([self](const engine::PurchaseResult& result) {
            if (self) self->OnPurchaseFinished(result);
        });
}

void Season2_ShopPanel::OnDestroy() {
    if (purchaseListener_) engine::Services::store().purchaseFinished.RemoveListener(purchaseListener_);
    purchaseListener_ = 0;
}

void Season2_ShopPanel::Show() {
    // The prices arrive over the following seconds, so the draw below uses those already held or
    // the configured fallback. Newer ones appear when the rows are next filled.
    RequestStoreItemlist();
    ShowTab(index);
}

void Season2_ShopPanel::RequestStoreItemlist() {
    // Comes before the early return, so orders parked before the login go out even while a price
    // request is still running.
    SendWaitingOrders();
    // Permits one price pass at a time; reopening the shop during a pass does not start a second
    // one.
    if (androidrequesting) return;
    StartCoroutine(PriceRequest());
}

engine::Routine Season2_ShopPanel::PriceRequest() {
    androidrequesting = true;
    auto& store = engine::Services::store();
    // The store hands out again what it charged this player and the game did not acknowledge.
    store.init(Common_Valuable::player().player_id);
    // Gives the store time to start before the first query.
    co_await engine::WaitForSeconds(kStoreStartWait);
    for (std::string_view product : packagename) {
        engine::Services::store().queryProduct(product);
        co_await engine::WaitForSeconds(kProductWait);
    }
    const auto& answered = engine::Services::store().products();
    // An empty answer leaves the earlier price list in place, so a failed pass does not send the
    // rows back to fallback prices.
    if (!answered.empty()) {
        gsi_list = answered;
        Debug::Log("googleskulist > 0");
    }
    androidrequesting = false;
}

const std::vector<engine::StoreProduct>* Season2_ShopPanel::GetItemList() const {
    // With no prices yet the caller gets null, not an empty list. Otherwise the pointer leads to
    // the panel's own list, whose contents a later PriceRequest replaces.
    return gsi_list.empty() ? nullptr : &gsi_list;
}

// Goes from item id to product id to the store's record. An empty result means the store has given
// no price, and FillItems then uses the configured one.
std::string Season2_ShopPanel::itemprice(int itemid) const {
    const std::string_view product = get_name(itemid);
    for (const auto& record : gsi_list)
        if (record.productId == product) return record.price;
    return {};
}

// Leaves index alone: a tab button changes what is on screen, while the next Show still opens the
// tab that index names.
void Season2_ShopPanel::ShowTab(int tab) {
    switch (tab) {
        case 1:
            temp_ = keyitemlist;
            ShowObject(bestPriceTag, true);
            break;
        case 2:
            temp_ = diamondlist;
            ShowObject(bestPriceTag, false);
            break;
        case 3:
            temp_ = skipticketlist;
            ShowObject(bestPriceTag, false);
            break;
        default:
            temp_ = limititemlist;  // the badge stays as it was
            break;
    }
    // Must agree with the default case above: tabs 0, -1 and 4 count as limited, tabs 1 to 3 do
    // not. UIShow uses the flag to decide whether the seasonal row may appear.
    limitedShown_ = tab < 1 || tab > 3;
    UIShow();
}

void Season2_ShopPanel::limititemlistbutton_onclick() { ShowTab(0); }
void Season2_ShopPanel::keylistbutton_onclick() { ShowTab(1); }
void Season2_ShopPanel::diamondlistbutton_onclick() { ShowTab(2); }
void Season2_ShopPanel::skipticketlistbutton_onclick() { ShowTab(3); }

void Season2_ShopPanel::UIShow() {
    if (seasonalObject) {
        // An item id of -1, the default in Season2_ShopItemDetail, means that no seasonal item is
        // configured.
        const bool seasonal = limitedShown_ && seasonalItemDetails.itemid != -1;
        seasonalObject->gameObject()->SetActive(seasonal);
        if (seasonal) {
            StartCoroutine(UIupdate());
            FillItems(*seasonalObject, seasonalItemDetails);
        }
    }
    // The row objects are a fixed set. With six objects and a tab of four items, the first four
    // are filled and the last two hidden; items beyond the number of objects get no row.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (!objects[i]) continue;
        if (i < temp_.size()) {
            // Starting the layout pass ahead of the fill works because it waits for the end of the
            // frame before it touches the fitter, and by then the rows hold their new texts.
            StartCoroutine(UIupdate());
            FillItems(*objects[i], temp_[i]);
        } else {
            objects[i]->gameObject()->SetActive(false);
        }
    }
}

engine::Routine Season2_ShopPanel::UIupdate() {
    co_await engine::WaitForEndOfFrame();
    // Minimum then preferred size makes the scroll content measure its rows again.
    if (fitter) {
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::MinSize;
        fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
        fitter->SetLayout();
    }
    co_await engine::WaitForEndOfFrame();
}

void Season2_ShopPanel::FillItems(Season2_ShopPanelObject& obj, const Season2_ShopItemDetail& details) {
    std::string price = itemprice(details.itemid);
    // Without a store price a configured 8 is shown as "HKD$ 8". This affects only the display;
    // Purchase passes the store no amount.
    if (price.empty()) price = kFallbackCurrency + std::to_string(details.price);
    obj.setItem(details.itemid, TextOf(details.itemname), TextOf(details.itemdetail), price);
    const auto icon = details.iconnumber;
    // With five sprites the valid numbers are 0 to 4. Anything else, including the default -1,
    // hides the icon.
    if (icon < 0 || icon >= static_cast<int>(IconSprite.size()))
        obj.seticon(nullptr, false);
    else
        obj.seticon(IconSprite[static_cast<std::size_t>(icon)], true);
    // Gives a null sprite for an index outside the list, so a wrong background number cannot read
    // past its end.
    const auto pick = [](const std::vector<std::shared_ptr<engine::Sprite>>& list, int at) {
        return at >= 0 && at < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(at)] : nullptr;
    };
    // The value -1 selects the first tw background with the line shown, whatever the language.
    // Other numbers choose from the list of the current language with the line hidden; a language
    // other than these two leaves the row's background and line as they were.
    if (details.backgroundnumber == -1) {
        obj.setbackground(pick(ItemBackground_tw, 0), true);
    } else if (Common_Valuable::choose_Lan == Language::zh_cn) {
        obj.setbackground(pick(ItemBackground_cn, details.backgroundnumber), false);
    } else if (Common_Valuable::choose_Lan == Language::zh_tw) {
        obj.setbackground(pick(ItemBackground_tw, details.backgroundnumber), false);
    }
    // Needed because UIShow may have hidden this object for an earlier, shorter tab.
    obj.gameObject()->SetActive(true);
}

void Season2_ShopPanel::FinishButton_OnClick() {
    // The next Show opens the limited tab unless setshopitemindex is called before it.
    index = 0;
    EconomyScene::UpdateAssetUI();
    EconomyScene::ReturnToPrevious(*this, !Common_Valuable::inTitleScene);
}

// ---- buying

void Season2_ShopPanel::Purchase(int itemid) {
    const std::string_view product = get_name(itemid);
    // An id that maps to no product stops here. Otherwise the call only starts the purchase; its
    // outcome reaches OnPurchaseFinished through the listener.
    if (product.empty()) {
        engine::Log::warning("shop: item " + std::to_string(itemid) + " is no store product");
        return;
    }
    // The store signs the order for the player it is bought for.
    engine::Services::store().purchase(product, Common_Valuable::player().player_id);
}

// Handles both fresh results from the store and parked ones from SendWaitingOrders. Cancelled and
// failed results end early; any other outcome is treated as a charged order.
void Season2_ShopPanel::OnPurchaseFinished(const engine::PurchaseResult& result) {
    using Outcome = engine::PurchaseResult::Outcome;
    if (result.outcome == Outcome::Cancelled) {
        Debug::Log("purchase cancelled: " + result.productId);
        InAppPay_CallBack(false);
        return;
    }
    if (result.outcome == Outcome::Failed) {
        engine::Log::warning("purchase of " + result.productId + " failed: " + result.error);
        InAppPay_CallBack(false);
        return;
    }
    // The server has to know which player to credit, so an order that comes before the login is
    // parked. It is not acknowledged here, so the store still holds it if the game stops first.
    if (!LoggedIn()) {
        Debug::Log("purchase of " + result.order.productId + " waits for the login");
        const auto& id = result.order.orderId;
        // The store can deliver an unacknowledged order again, so one already waiting is
        // recognised by its order id and not queued twice.
        if (std::none_of(waiting_.begin(), waiting_.end(),
                         [&](const auto& w) { return w.order.orderId == id; }))
            waiting_.push_back(result);
        return;
    }
    // Translates the product id back to the shop's item id. If the table has no match the id stays
    // 0, and the order is still passed on.
    int itemid = 0;
    for (const auto& [id, product] : StoreProducts())
        if (product == result.order.productId) itemid = static_cast<int>(id);
    if (result.redelivered) Debug::Log("purchase of " + result.order.productId + " delivered again");
    engine::Ref<Season2_ShopPanel> self(this);
    // Copied because the server's answer comes later, when result may be gone: for a parked order
    // it belongs to a temporary list in SendWaitingOrders.
    const std::string orderId = result.order.orderId;
    const bool pack = itemid == static_cast<int>(ShopItemId::draw_5_times) ||
                      itemid == static_cast<int>(ShopItemId::draw_10_times);
    // The store forgets the order only once the server has granted it, and a pack's only once its
    // cards are seen: a stop before that delivers the order again, and the server answers the same
    // cards.
    EconomyScene::StorePurchase(result.order, itemid, [self, orderId, pack](bool success) {
        if (success) {
            auto acknowledge = [orderId] { engine::Services::store().acknowledge(orderId); };
            // For a draw pack with a draw panel present, the acknowledgement is handed to that
            // panel to run once the cards are seen. Other items, or a pack without that panel, are
            // acknowledged at once.
            if (auto* panel = dynamic_cast<RewardPanel_V2*>(EconomyScene::DrawPanel()); pack && panel)
                panel->WhenCardsSeen(std::move(acknowledge));
            else
                acknowledge();
            EconomyScene::UpdateAssetUI();  // the counts the batch read last
        }
        // Only the redraw depends on the panel still existing; the acknowledgement above needs
        // just the copied order id.
        if (self) self->InAppPay_CallBack(success);
    });
}

bool Season2_ShopPanel::LoggedIn() {
    // Both conditions are needed: the login flag must be set and the player id must differ from
    // -1, which stands for no player.
    return Common_Valuable::logined && Common_Valuable::player().player_id != -1;
}

void Season2_ShopPanel::SendWaitingOrders() {
    if (!LoggedIn()) return;
    // The list is emptied before the loop runs. An order that OnPurchaseFinished parks again lands
    // in the new list and does not disturb the one being iterated.
    for (const auto& order : std::exchange(waiting_, {})) OnPurchaseFinished(order);
}

void Season2_ShopPanel::InAppPay_CallBack(bool success) {
    // A failure leaves the rows as they are, and a closed panel is not redrawn because its next
    // Show fills the rows anyway.
    if (success && IsOpen()) UIShow();
}

// The price list, the waiting orders and the tab copy in temp_ are left out, since they are built
// while the panel runs.
void Season2_ShopPanel::reflect(engine::Reflector& r) {
    r("IconSprite", IconSprite);
    r("ItemBackground_tw", ItemBackground_tw);
    r("ItemBackground_cn", ItemBackground_cn);
    r("SkipticketListButton", SkipticketListButton);
    r("KeyListButton", KeyListButton);
    r("DiamondListButton", DiamondListButton);
    r("LimitItemListButton", LimitItemListButton);
    r("ExitButton", ExitButton);
    r("bestPriceTag", bestPriceTag);
    r("index", index);
    r("skipticketlist", skipticketlist);
    r("keyitemlist", keyitemlist);
    r("diamondlist", diamondlist);
    r("limititemlist", limititemlist);
    r("seasonalItemDetails", seasonalItemDetails);
    r("objects", objects);
    r("seasonalObject", seasonalObject);
    r("fitter", fitter);
}
