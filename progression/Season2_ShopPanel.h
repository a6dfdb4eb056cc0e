#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentRegistry.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/services/StoreProducts.h"
#include "foundation/ProgressionPanelOps.h"
#include "foundation/UGUI_Panel_UI_Control.h"

namespace engine {
class Button;
class ContentSizeFitter;
class GameObject;
class Image;
class Text;
class Reflector;
class Sprite;
}  // namespace engine
class Season2_ShopPanel;

// One configured row of the shop.
struct Season2_ShopItemDetail {
    int itemid = -1;
    std::string itemname;    // text key; "" no name
    std::string itemdetail;  // text key; "" no description
    int iconnumber = -1;
    int backgroundnumber = -1;
    int price = 0;  // shown as "HKD$ " + price when the store names none

    void reflect(engine::Reflector& r);
};

// One row of the shop on screen.
class Season2_ShopPanelObject : public engine::Behaviour {
public:
    engine::Ref<Season2_ShopPanel> main;
    int itemid = 0;
    engine::Ref<engine::Button> itembutton;
    engine::Ref<engine::Image> Icon, Background, Line;
    engine::Ref<engine::Text> ItemName_Text, ItemDetail_Text, Itemprice_Text;
    engine::Ref<engine::GameObject> BlackArea;

    void InitObject(Season2_ShopPanel* shop);
    void setItem(int id, std::string_view name, std::string_view detail, std::string_view price);
    void seticon(std::shared_ptr<engine::Sprite> icon_sprite, bool show);
    void setbackground(std::shared_ptr<engine::Sprite> background, bool showline);
    void itembutton_OnClick();

    void Awake() override;
    void reflect(engine::Reflector& r) override;
};

// The shop: four tabs of configured rows priced by the store; a pressed row is bought in the
// store and the charged order goes to the server, which grants it.
class Season2_ShopPanel : public UGUI_Panel_UI_Control, public ShopPanelOps {
public:
    static constexpr const char* kFallbackCurrency = "HKD$ ";
    // The store product ids asked for, in the order asked.
    static const std::array<std::string_view, 26> packagename;

    std::vector<std::shared_ptr<engine::Sprite>> IconSprite, ItemBackground_tw, ItemBackground_cn;
    engine::Ref<engine::Button> SkipticketListButton, KeyListButton, DiamondListButton, LimitItemListButton,
        ExitButton;
    engine::Ref<engine::GameObject> bestPriceTag;
    // Tab of the next Show: 0 limited, 1 keys, 2 diamonds, 3 skip tickets (others: limited).
    int index = 0;
    std::vector<Season2_ShopItemDetail> skipticketlist, keyitemlist, diamondlist, limititemlist;
    Season2_ShopItemDetail seasonalItemDetails;
    std::vector<engine::Ref<Season2_ShopPanelObject>> objects;
    engine::Ref<Season2_ShopPanelObject> seasonalObject;
    engine::Ref<engine::ContentSizeFitter> fitter;

    std::vector<engine::StoreProduct> gsi_list;
    bool androidrequesting = false;

    void Show() override;
    void FinishButton_OnClick() override;
    void RequestStoreItemlist() override;

    void setshopitemindex(int i) { index = i; }
    const std::vector<engine::StoreProduct>* GetItemList() const;
    std::string itemprice(int itemid) const;
    static std::string_view get_name(int itemid);
    static bool IsOneTimePackage(int itemid);
    // The tab on screen.
    const std::vector<Season2_ShopItemDetail>& Shown() const { return temp_; }

    void limititemlistbutton_onclick();
    void keylistbutton_onclick();
    void diamondlistbutton_onclick();
    void skipticketlistbutton_onclick();
    void UIShow();
    void FillItems(Season2_ShopPanelObject& obj, const Season2_ShopItemDetail& details);

    // Buys one shop item in the store (the rows, the card draw's paid packs).
    void Purchase(int itemid);
    void InAppPay_CallBack(bool success);

    void reflect(engine::Reflector& r) override;
    void OnDestroy() override;

protected:
    void Init() override;

private:
    void ShowTab(int tab);
    engine::Routine PriceRequest();
    engine::Routine UIupdate();
    void OnPurchaseFinished(const engine::PurchaseResult& result);
    static bool LoggedIn();
    // Charged orders the store delivered before the login, sent once logged in (the main menu
    // asks for the prices again).
    void SendWaitingOrders();
    std::vector<engine::PurchaseResult> waiting_;

    std::vector<Season2_ShopItemDetail> temp_;
    bool limitedShown_ = true;
    std::uint64_t purchaseListener_ = 0;
};

ENGINE_REGISTER_COMPONENT(Season2_ShopPanelObject);
ENGINE_REGISTER_COMPONENT(Season2_ShopPanel);
