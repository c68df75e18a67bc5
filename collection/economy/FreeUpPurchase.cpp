/*
 * Settles the answer to a free upgrade offer, either turning it down or charging the gold and
 * delivering the gun. TryAccept returns a reason when something is missing and nothing on success,
 * and Accept turns both that reason and a thrown exception into one log entry and one message.
 */
#include "collection/economy/FreeUpPurchase.h"

#include <exception>
#include <optional>
#include <string>

#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerShopProxy.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "framework/services/Log.h"
#include "framework/ui/UITools.h"

namespace FreeUpPurchase {
namespace {

// Shown when the free upgrade fails half-way: the player learns that nothing was bought.
constexpr const char* kFreeUpFailedKey = "BoardFreeUpFailed";

std::optional<std::string> TryAccept(uint32_t gun, const std::function<void(const engine::Decimal&)>& bought)
{
    if (!GameDB::HasInstance()) return "no bag, shop or wallet";
    GameDB& db = GameDB::Instance();
    if (!db.PlayerMixProxy || !db.PlayerShopProxy || !db.PlayerBaseProxy) return "no bag, shop or wallet";
    db.PlayerShopProxy->UseFreeUp();
    // Read before BuyFreeUpGun, which may raise the purchase count that this price grows with.
    const engine::Decimal price = db.PlayerMixProxy->GetGunBuyCost(gun);
    // The balance is checked again here: the offer may be answered after the gold was spent elsewhere.
    if (!db.PlayerBaseProxy->CanCostGold(price)) return "the gold no longer covers " + price.ToString();
    // Nothing above has touched the wallet or the bag, so a refusal costs the player only the
    // offer.
    db.PlayerBaseProxy->CostGold(price);
    db.PlayerMixProxy->BuyFreeUpGun(gun);
    // The callback may be empty.
    if (bought) bought(price);
    return std::nullopt;
}

}  // namespace

void Decline()
{
    if (GameDB::HasInstance()) {
        if (auto shop = GameDB::Instance().PlayerShopProxy) shop->UseFreeUp();
    }
}

void Accept(uint32_t gun, std::string_view where, const std::function<void(const engine::Decimal& price)>& bought)
{
    std::optional<std::string> failure;
    try {
        failure = TryAccept(gun, bought);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure) return;
    Log::Error(std::string(where) + " free gun upgrade failed: " + *failure);
    UITools::ShowMsgClose(kFreeUpFailedKey, nullptr, nullptr);
}

}  // namespace FreeUpPurchase
