#pragma once

#include <cstdint>
#include <functional>

#include "data/config/KongTouSupplyType.h"
#include "framework/ui/UIWindow.h"
#include "hall/videos/SupplyBhvr.h"

/// The air-drop supply pop-up: shows the supply on offer (guns, output boost, auto merge, super
/// guns or an attachment) and grants it for a video or for diamonds. Entered from the flying box
/// (the current offer) or from the hall's auto-merge button (auto merge). A gun offer opened
/// after enough refusals today becomes the super-gun offer, with its texts and decoration.
/// The supply of one showing is granted at most once, and never after the pop-up was declined.
class SupplyWin : public UIWindow {
public:
    using Action = std::function<void()>;

    std::string UIPath() override { return "Builds/openchest/openchest"; }
    ListenMap ListenEvents() override { return {}; }
    /// Wires the three buttons.
    void OnSetBehavior() override;
    /// Sound, price, the super-gun turn of a gun offer, the texts and icon of the kind.
    void OnShow() override;
    /// Forced play, then the exposure report of the offer (not for auto merge).
    void OnOpenAniComplete() override;

    /// Stores the entry, takes the kind (auto merge, or the current offer) and shows the pop-up.
    /// onDecline is what closing without taking does to the offer cycle (empty: the supply
    /// rules' own decline).
    void ShowByEnter(bool isEnterByAutoMix, Action onDecline = {});

    void OnClickFreeButton();
    void OnClickDiamondButton();
    void OnClickClose();

    /// The item id reported for a kind: the supply ids, 0 for any other kind.
    static uint32_t ReportedId(KongTouSupplyType type);
    /// The item type reported for an id: 8 guns, 7 output, 9 auto merge; 0 for any other id.
    static int ItemTypeOfId(uint32_t id);
    /// The language keys of a kind's text and title; empty for a kind without texts.
    static const char* TextKey(KongTouSupplyType type);
    static const char* TitleKey(KongTouSupplyType type);

    bool isEnterByAutoMix = false;
    KongTouSupplyType curType = KongTouSupplyType::Gun;

    SupplyBhvr* mUIResView() const { return ViewAs<SupplyBhvr>(); }

private:
    bool GrantSupply();
    void BuySupplyComplete();

    Action mOnDecline;
    /// The offer of this showing may still be taken.
    bool mIsOfferOpen = false;
};
