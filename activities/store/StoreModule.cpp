/*
 * Makes the shop's and the timed props' view classes known to the reflection system, and their two
 * windows to the window registry. Each view class is described by its base, its fields and, for
 * list rows, the ScrollCellIndex method, as text names paired with member pointers. The
 * descriptions are given once per process, while the window factories are set again on every call,
 * so RegisterStoreTypes can be called repeatedly.
 */
#include "activities/store/StoreModule.h"

#include <memory>

#include "activities/store/PrivilegeItem.h"
#include "activities/store/ShopBhvr.h"
#include "activities/store/ShopItem.h"
#include "activities/store/ShopWin.h"
#include "activities/store/TimePropBhvr.h"
#include "activities/store/TimePropItemView.h"
#include "activities/store/TimePropWin.h"
#include "engine/reflect/Reflect.h"
#include "framework/ui/WindowRegistry.h"

void RegisterStoreTypes()
{
    // Lives for the whole process and is read and set without a lock, so calls have to come from
    // one thread at a time.
    static bool done = false;
    if (!done) {
        // Set before the work, not after it: a call arriving while the types are being described
        // skips the block instead of describing them twice.
        done = true;
        using engine::Reflect;
        // The text name and the member pointer are separate: renaming a member in C++ leaves its
        // string as it was, and the field stays known by the old name until the string changes
        // too.
        Reflect<ShopBhvr>("ShopBhvr")
            .Base<UIBehavior>()
            .Field("CloseBtn", &ShopBhvr::CloseBtn)
            .Field("BgButton", &ShopBhvr::BgButton)
            .Field("ShopScroll", &ShopBhvr::ShopScroll)
            .Field("PrivilegeScroll", &ShopBhvr::PrivilegeScroll)
            .Field("ShopToggle", &ShopBhvr::ShopToggle)
            .Field("PrivilegeToggle", &ShopBhvr::PrivilegeToggle)
            .Field("GunTip", &ShopBhvr::GunTip)
            .Field("PrivilegeTip", &ShopBhvr::PrivilegeTip)
            .Field("_exposureStatistics", &ShopBhvr::_exposureStatistics);
        // Besides its fields, a list row exposes ScrollCellIndex, the method that fills it for a
        // list index, so that it can be reached by name.
        Reflect<ShopItem>("ShopItem")
            .Base<UIComponent>()
            .Field("Icon", &ShopItem::Icon)
            .Field("Level", &ShopItem::Level)
            .Field("NameText", &ShopItem::NameText)
            .Field("TypeText", &ShopItem::TypeText)
            .Field("SaleTag", &ShopItem::SaleTag)
            .Field("SaleText", &ShopItem::SaleText)
            .Field("LockButton", &ShopItem::LockButton)
            .Field("BuyButton", &ShopItem::BuyButton)
            .Field("FreeButton", &ShopItem::FreeButton)
            .Field("CostTypeImage", &ShopItem::CostTypeImage)
            .Field("CostText", &ShopItem::CostText)
            .Field("LockButtonGroup", &ShopItem::LockButtonGroup)
            .Field("FreeButtonGroup", &ShopItem::FreeButtonGroup)
            .Field("BuyButtonGroup", &ShopItem::BuyButtonGroup)
            .Field("LockTipText", &ShopItem::LockTipText)
            .Method("ScrollCellIndex", &ShopItem::ScrollCellIndex);
        // The strings repeat the members' own spelling, TitletText and AlreadBuyImage included.
        Reflect<PrivilegeItem>("PrivilegeItem")
            .Base<UIComponent>()
            .Field("BuyGroup", &PrivilegeItem::BuyGroup)
            .Field("LockGroup", &PrivilegeItem::LockGroup)
            .Field("BuyButton", &PrivilegeItem::BuyButton)
            .Field("LockButton", &PrivilegeItem::LockButton)
            .Field("Icon", &PrivilegeItem::Icon)
            .Field("TitletText", &PrivilegeItem::TitletText)
            .Field("ContentText", &PrivilegeItem::ContentText)
            .Field("AlreadBuyImage", &PrivilegeItem::AlreadBuyImage)
            .Field("AddText", &PrivilegeItem::AddText)
            .Field("CostTypeImage", &PrivilegeItem::CostTypeImage)
            .Field("CostValueText", &PrivilegeItem::CostValueText)
            .Field("LockText", &PrivilegeItem::LockText)
            .Method("ScrollCellIndex", &PrivilegeItem::ScrollCellIndex);
        Reflect<TimePropBhvr>("TimePropBhvr")
            .Base<UIBehavior>()
            .Field("CloseButton", &TimePropBhvr::CloseButton)
            .Field("BgButton", &TimePropBhvr::BgButton)
            .Field("TimePropScroll", &TimePropBhvr::TimePropScroll);
        Reflect<TimePropItemView>("TimePropItemView")
            .Base<UIComponent>()
            .Field("Icon", &TimePropItemView::Icon)
            .Field("TitleText", &TimePropItemView::TitleText)
            .Field("ContentText", &TimePropItemView::ContentText)
            .Field("RewardText", &TimePropItemView::RewardText)
            .Field("BuyPriceText", &TimePropItemView::BuyPriceText)
            .Field("BuyButton", &TimePropItemView::BuyButton)
            .Method("ScrollCellIndex", &TimePropItemView::ScrollCellIndex);
    }
    // The factories again on every call: a test may have replaced them meanwhile.
    WindowRegistry::SetFactory("ShopWin", [] { return std::make_unique<ShopWin>(); });
    // The lambda captures nothing and builds a new window on each call, passing ownership to the
    // caller through the unique_ptr.
    WindowRegistry::SetFactory("TimePropWin", [] { return std::make_unique<TimePropWin>(); });
}

void InstallStoreHooks() {}
