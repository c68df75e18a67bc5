/*
 * Makes the gun viewer's classes known to the engine by name and connects the viewer to the rest
 * of the program. RegisterGunViewerTypes ties each string key to a member pointer through Reflect,
 * so views and list items can be bound by name, and then hands WindowRegistry a factory for each
 * of three window controllers. InstallGunViewerHooks is a separate step that fills two callbacks
 * owned by other classes. Neither function creates a window itself: the factories and callbacks do
 * their work when something calls them later.
 */
#include "collection/viewer/GunViewerModule.h"

#include <memory>

#include "collection/pendant/MessagePendantComposeSuccessWin.h"
#include "collection/pendant/PendantBoxView.h"
#include "collection/pendant/PendantComposeView.h"
#include "collection/pendant/PendantCurEquipView.h"
#include "collection/pendant/PendantEquipItem.h"
#include "collection/pendant/PendantEquipView.h"
#include "collection/pendant/PendantItem.h"
#include "collection/pendant/PendantView.h"
#include "collection/viewer/SelectEffectItemView.h"
#include "collection/viewer/SelectFireWin.h"
#include "collection/viewer/SelectGunWin.h"
#include "collection/viewer/GunPropertyView.h"
#include "engine/reflect/Reflect.h"
#include "framework/ui/WindowRegistry.h"

void RegisterGunViewerTypes()
{
    // The flag is set before any registration starts, so a second call, even one made from inside
    // the first, returns at once and no type or factory is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    // The string is the key and the member pointer says where the value lives. The two are
    // independent: renaming a member in C++ leaves its key as it was, and changing a key breaks
    // whatever looks it up. This list covers every Ref that SelectGunBhvr declares, so a new Ref
    // in the header needs its own line here to be reachable by name. SelectGunWin tests each Ref
    // before using it, which means an unbound one drops its feature without a crash.
    Reflect<SelectGunBhvr>("SelectGunBhvr")
        .Base<UIBehavior>()
        .Field("GunPropertyView", &SelectGunBhvr::GunPropertyView)
        .Field("CloseButton", &SelectGunBhvr::CloseButton)
        .Field("UsingButton", &SelectGunBhvr::UsingButton)
        .Field("LockButton", &SelectGunBhvr::LockButton)
        .Field("UseButton", &SelectGunBhvr::UseButton)
        .Field("EquipPendantToggle", &SelectGunBhvr::EquipPendantToggle)
        .Field("ComposePendantToggle", &SelectGunBhvr::ComposePendantToggle)
        .Field("BoxPendantToggle", &SelectGunBhvr::BoxPendantToggle)
        .Field("PendantView", &SelectGunBhvr::PendantView)
        .Field("PendantBoxView", &SelectGunBhvr::PendantBoxView)
        .Field("SwitchLeftButton", &SelectGunBhvr::SwitchLeftButton)
        .Field("SwitchRightButton", &SelectGunBhvr::SwitchRightButton)
        .Field("GunFireButton", &SelectGunBhvr::GunFireButton)
        .Field("GunFireNewTag", &SelectGunBhvr::GunFireNewTag)
        .Field("PendantBoxRedObj", &SelectGunBhvr::PendantBoxRedObj)
        .Field("PendantEquipRedObj", &SelectGunBhvr::PendantEquipRedObj)
        .Field("PendantComposeRedObj", &SelectGunBhvr::PendantComposeRedObj);
    // LoopVerticalScroll is the list whose cells SelectFireWin fills and empties. The window tests
    // it for null too, so without it the picker still opens and its buttons still work, but no
    // rows appear.
    Reflect<SelectFireBhvr>("SelectFireBhvr")
        .Base<UIBehavior>()
        .Field("LockButton", &SelectFireBhvr::LockButton)
        .Field("UsingButton", &SelectFireBhvr::UsingButton)
        .Field("UseButton", &SelectFireBhvr::UseButton)
        .Field("CloseButton", &SelectFireBhvr::CloseButton)
        .Field("LoopVerticalScroll", &SelectFireBhvr::LoopVerticalScroll);
    // ScrollCellIndex is registered as a method beside the fields, so a row can be filled by name
    // with just an index, without the caller knowing this C++ type. Its signature, one int, is
    // part of that contract.
    Reflect<SelectEffectItemView>("SelectEffectItemView")
        .Base<UIComponent>()
        .Field("mTransform", &SelectEffectItemView::mTransform)
        .Field("mScaleTransform", &SelectEffectItemView::mScaleTransform)
        .Field("Icon", &SelectEffectItemView::Icon)
        .Field("LeveltText", &SelectEffectItemView::LeveltText)
        .Field("NameText", &SelectEffectItemView::NameText)
        .Field("TypeText", &SelectEffectItemView::TypeText)
        .Field("UsingObj", &SelectEffectItemView::UsingObj)
        .Field("SelectingObj", &SelectEffectItemView::SelectingObj)
        .Field("NewTag", &SelectEffectItemView::NewTag)
        .Method("ScrollCellIndex", &SelectEffectItemView::ScrollCellIndex);
    // Registers ScrollCellIndex under the same name as SelectEffectItemView does, so both kinds of
    // list item can be filled by index in the same way.
    Reflect<PendantItem>("PendantItem")
        .Base<UIComponent>()
        .Field("LevelImage", &PendantItem::LevelImage)
        .Field("LevelCanvasGroup", &PendantItem::LevelCanvasGroup)
        .Field("ItemIconImage", &PendantItem::ItemIconImage)
        .Field("ItemIconCanvasGroup", &PendantItem::ItemIconCanvasGroup)
        .Field("ItemButton", &PendantItem::ItemButton)
        .Field("EquipedWordCanvasGroup", &PendantItem::EquipedWordCanvasGroup)
        .Field("RedPointCanvasGroup", &PendantItem::RedPointCanvasGroup)
        .Field("ChooseCanvasGroup", &PendantItem::ChooseCanvasGroup)
        .Field("LockCanvasGroup", &PendantItem::LockCanvasGroup)
        .Field("HighLightCanvasGroup", &PendantItem::HighLightCanvasGroup)
        .Method("ScrollCellIndex", &PendantItem::ScrollCellIndex);
    Reflect<PendantEquipItem>("PendantEquipItem")
        .Base<UIComponent>()
        .Field("HighlightCanvasGroup", &PendantEquipItem::HighlightCanvasGroup)
        .Field("ItemButton", &PendantEquipItem::ItemButton);
    Reflect<PendantCurEquipView>("PendantCurEquipView")
        .Base<UIComponent>()
        .Field("PendantLevelList", &PendantCurEquipView::PendantLevelList)
        .Field("PendantIconList", &PendantCurEquipView::PendantIconList)
        .Field("PendantEquipItemList", &PendantCurEquipView::PendantEquipItemList);
    Reflect<PendantEquipView>("PendantEquipView")
        .Base<UIComponent>()
        .Field("LevelImage", &PendantEquipView::LevelImage)
        .Field("LevelCanvasGroup", &PendantEquipView::LevelCanvasGroup)
        .Field("ItemIconImage", &PendantEquipView::ItemIconImage)
        .Field("ItemIconCanvasGroup", &PendantEquipView::ItemIconCanvasGroup)
        .Field("NameText", &PendantEquipView::NameText)
        .Field("PropText", &PendantEquipView::PropText)
        .Field("EquipButton", &PendantEquipView::EquipButton)
        .Field("DisableEquipCanvasGroup", &PendantEquipView::DisableEquipCanvasGroup);
    Reflect<PendantComposeView>("PendantComposeView")
        .Base<UIComponent>()
        .Field("PendantLevelList", &PendantComposeView::PendantLevelList)
        .Field("PendantIconList", &PendantComposeView::PendantIconList)
        .Field("TextCanvasGroup", &PendantComposeView::TextCanvasGroup)
        .Field("ComposeCanvasGroup", &PendantComposeView::ComposeCanvasGroup)
        .Field("ComposeButton", &PendantComposeView::ComposeButton);
    // The members PendantEquipView, PendantCurEquipView and PendantComposeView have the same names
    // as types registered above. Here the qualified names mean the members of PendantView, not
    // those types.
    Reflect<PendantView>("PendantView")
        .Base<UIComponent>()
        .Field("PendantScroll", &PendantView::PendantScroll)
        .Field("PendantEquipView", &PendantView::PendantEquipView)
        .Field("PendantCurEquipView", &PendantView::PendantCurEquipView)
        .Field("PendantComposeView", &PendantView::PendantComposeView)
        .Field("PendantScrollCanvasGroup", &PendantView::PendantScrollCanvasGroup)
        .Field("PageMaxNum", &PendantView::PageMaxNum);
    Reflect<PendantBoxView>("PendantBoxView")
        .Base<UIComponent>()
        .Field("mGetObj", &PendantBoxView::mGetObj)
        .Field("mGetButton", &PendantBoxView::mGetButton)
        .Field("mCountdowntText", &PendantBoxView::mCountdowntText)
        .Field("mCountdowntObj", &PendantBoxView::mCountdowntObj);
    // This one derives from UIBehavior, like the two Bhvr types at the top, because it is the view
    // of a whole window; the parts in between derive from UIComponent.
    Reflect<MessagePendantComposeSuccessBhvr>("MessagePendantComposeSuccessBhvr")
        .Base<UIBehavior>()
        .Field("CloseButton", &MessagePendantComposeSuccessBhvr::CloseButton)
        .Field("ConfirmButton", &MessagePendantComposeSuccessBhvr::ConfirmButton)
        .Field("LevelImage", &MessagePendantComposeSuccessBhvr::LevelImage)
        .Field("ItemIconImage", &MessagePendantComposeSuccessBhvr::ItemIconImage)
        .Field("PendantNameText", &MessagePendantComposeSuccessBhvr::PendantNameText)
        .Field("PendantPropText", &MessagePendantComposeSuccessBhvr::PendantPropText);

    // Each factory captures nothing and builds a new controller on each call, passing ownership to
    // the caller through the unique_ptr. The key must stay equal to the name under which the
    // window is requested.
    WindowRegistry::SetFactory("SelectGunWin", [] { return std::make_unique<SelectGunWin>(); });
    WindowRegistry::SetFactory("SelectFireWin", [] { return std::make_unique<SelectFireWin>(); });
    WindowRegistry::SetFactory("MessagePendantComposeSuccessWin",
                               [] { return std::make_unique<MessagePendantComposeSuccessWin>(); });
}

// Has no guard of its own: a repeated call assigns the same two callbacks again. It can run before
// any window exists, since both callbacks look the viewer up when they are invoked.
void InstallGunViewerHooks()
{
    SelectGunWin::Install();
}
