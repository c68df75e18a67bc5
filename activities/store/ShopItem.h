#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "engine/data/Decimal.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// One gun row of the shop: a lock (not reachable yet, or the best two levels), the free gun, or
/// a price in gold or diamonds. Re-shows itself when the free offer or the gold changes.
class ShopItem : public UIComponent {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> Level;
    engine::Ref<engine::Text> NameText;
    engine::Ref<engine::Text> TypeText;
    engine::Ref<engine::CanvasGroup> SaleTag;
    engine::Ref<engine::Text> SaleText;
    /// In the lock group; its image's colour and sprite are also the look of a buy button whose
    /// gold price is not covered.
    engine::Ref<engine::Button> LockButton;
    engine::Ref<engine::Button> BuyButton;
    engine::Ref<engine::Button> FreeButton;
    engine::Ref<engine::Image> CostTypeImage;
    engine::Ref<engine::Text> CostText;
    engine::Ref<engine::CanvasGroup> LockButtonGroup;
    engine::Ref<engine::CanvasGroup> FreeButtonGroup;
    engine::Ref<engine::CanvasGroup> BuyButtonGroup;
    engine::Ref<engine::Text> LockTipText;

    /// Binds the buttons and keeps the buy button's own sprite.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void RemoveAllListen() override;

    /// Shows gun idx + 1.
    void ScrollCellIndex(int idx);
    void OnClickBuy();
    /// Gold purchase at the current price.
    void DoNormalBuyGun();
    /// The free upgrade declined: the offer is used up and the gun bought at its price.
    void OnCancleFreeUpCallback();
    /// The free upgrade's video watched: the gun's price buys a box of the higher level.
    void OnFreeUpCallback();
    void OnClickFree();
    void OnFreeGunChange(const engine::Args& args);
    void OnGoldChange(const engine::Args& args);

    uint32_t mGunId = 0;
    bool mIsSale = false;
    std::shared_ptr<engine::Sprite> mBuyButtonSprite;
    /// The buy button's own tint (its frame sprite is drawn in it), kept with the sprite.
    engine::Color mBuyButtonColor{1, 1, 1, 1};

private:
    void Refresh();
    bool mListening = false;
};
