#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/data/Decimal.h"

// The free gun upgrade offered on a gold purchase, shared by the board's buy button and the shop's rows.
namespace FreeUpPurchase {

// Declined: the offer is used up all the same; the caller goes on with the plain purchase.
void Decline();

// Accepted: the offer is used up whatever happens next, then `gun`'s gold price is charged and the upgraded gun
// handed over, and `bought` runs with the price paid (the caller's refresh and report). A failure on the way,
// returned or thrown, goes to the log under `where`; the player sees a plain message and nothing travels up.
void Accept(uint32_t gun, std::string_view where, const std::function<void(const engine::Decimal& price)>& bought);

}  // namespace FreeUpPurchase
