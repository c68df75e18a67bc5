#pragma once

#include "data/config/TimePropsData.h"
#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// One timed prop: what it is worth now, its diamond price and the buy button.
class TimePropItemView : public UIComponent {
public:
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> ContentText;
    engine::Ref<engine::Text> RewardText;
    engine::Ref<engine::Text> BuyPriceText;
    engine::Ref<engine::Button> BuyButton;

    void Awake() override;
    void RemoveAllListen() override;

    /// Shows the prop of id idx + 1 (a row without data is hidden).
    void ScrollCellIndex(int idx);
    /// The gold the guns make in the prop's time at today's rate (the best gun's rate with an
    /// empty bag).
    engine::Decimal GetReward() const;
    /// Spends the diamonds, then offers the gold in the common reward pop-up.
    void OnClickBuy();

    Configs::TimePropsData mData;

private:
    bool mHasData = false;
};
