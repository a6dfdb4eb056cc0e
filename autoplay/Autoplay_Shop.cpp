// The chapter driver in the shop: keys bought for a price it cannot pay.
#include <chrono>
#include <memory>

#include "autoplay/Autoplay.h"
#include "autoplay/ShopBuying.h"
#include "engine/GameObject.h"
#include "engine/services/Services.h"
#include "engine/services/StoreProducts.h"
#include "foundation/PlayerData.h"
#include "gameplay/GamePlay_Manager.h"
#include "progression/Season2_ShopPanel.h"

namespace {

constexpr auto kStorePatience = std::chrono::seconds(20);

int Keys() {
    const PlayerData* account = PlayerData::Share();
    return account ? account->Get_All_Available_Key() : 0;
}

}  // namespace

bool Autoplay::BuyInOpenShop() {
    GamePlay_Manager* host = GamePlay_Manager::Share();
    auto* shop = host ? dynamic_cast<Season2_ShopPanel*>(host->S2_ShopPanel.get()) : nullptr;
    if (!shop || !shop->IsOpen()) return false;
    WaitForServer();
    if (keysShort_ > 0) {
        Press(shop->KeyListButton.get(), "the shop's key tab");
        Frame();
        out_ << "  [shop] " << ShopBuying::RowsText(*shop) << "\n";
        if (const auto pack = ShopBuying::SmallestCovering(ShopBuying::KeyPacks(*shop), keysShort_)) {
            const int before = Keys();
            Press(pack->row->itembutton.get(), "buy " + ShopBuying::RowText(*pack->row));
            // The store is a program of its own and answers in its own time, however fast the frames
            // run: a player stays in the shop until it has answered and the keys arrive.
            auto& store = engine::Services::store();
            auto answered = std::make_shared<bool>(false);
            const auto listening = store.purchaseFinished.AddListener(
                [answered](const engine::PurchaseResult&) { *answered = true; });
            const auto deadline = std::chrono::steady_clock::now() + kStorePatience;
            while (!*answered && std::chrono::steady_clock::now() < deadline) Frame();
            store.purchaseFinished.RemoveListener(listening);
            WaitUntil([before] { return Keys() != before; }, patienceFrames);
            WaitForServer();
            out_ << "  [shop] keys " << before << " -> " << Keys() << "\n";
        } else {
            out_ << "  [shop] no key pack holds " << keysShort_ << " keys\n";
        }
        keysShort_ = 0;
    }
    Press(shop->ExitButton.get(), "back from the shop");
    return true;
}
