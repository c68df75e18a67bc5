/*
 * Connects the sign-in and the lucky wheel to the systems that reach them indirectly: reflection,
 * the window registry, the player-data container and the hall's hook table. Its four functions are
 * separate entry points that do not call one another. Registration hands over names, member
 * pointers and factories; the hooks forward to static methods of the two main windows, whose
 * shared state the reset function clears.
 */
#include "activities/daily/SignLuckyModule.h"

#include <memory>

#include "activities/daily/LuckyInfoWin.h"
#include "activities/daily/LuckyWin.h"
#include "activities/daily/PlayerLuckDrawProxy.h"
#include "activities/daily/PlayerSignProxy.h"
#include "activities/daily/ReceiveLuckyWin.h"
#include "activities/daily/SignWin.h"
#include "collection/HallHooks.h"
#include "data/player/GameDB.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/gfx/Sprite.h"
#include "sdk/analytics/ExposureStatistics.h"
#include "framework/ui/WindowRegistry.h"

void RegisterSignLuckyTypes()
{
    // Later calls return here, so the types and factories are registered once per process.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    // Each string repeats its member's name by hand. The compiler checks the member pointer but
    // not the string, so renaming a field means changing both, and a new field needs its own entry
    // to be reachable by name.
    Reflect<SignBhvr>("SignBhvr")
        .Base<UIBehavior>()
        .Field("_closeBtn", &SignBhvr::_closeBtn)
        .Field("_closeBtn2", &SignBhvr::_closeBtn2)
        .Field("_signBtn", &SignBhvr::_signBtn)
        .Field("_videoBtn", &SignBhvr::_videoBtn)
        .Field("_itemImgs", &SignBhvr::_itemImgs)
        .Field("_itemCounts", &SignBhvr::_itemCounts)
        .Field("_getedMasks", &SignBhvr::_getedMasks)
        .Field("_outSideImgs", &SignBhvr::_outSideImgs)
        .Field("_hadGetted", &SignBhvr::_hadGetted)
        .Field("_videoShowImgs", &SignBhvr::_videoShowImgs)
        .Field("_videoShowNum", &SignBhvr::_videoShowNum)
        .Field("FiveBtnAni", &SignBhvr::FiveBtnAni)
        .Field("GunEffectRewardImg", &SignBhvr::GunEffectRewardImg)
        .Field("_exposureStatistics", &SignBhvr::_exposureStatistics)
        .Field("_mask", &SignBhvr::_mask)
        .Field("_viewText", &SignBhvr::_viewText)
        .Field("_outLine", &SignBhvr::_outLine);
    Reflect<LuckyBhvr>("LuckyBhvr")
        .Base<UIBehavior>()
        .Field("_closeBtn", &LuckyBhvr::_closeBtn)
        .Field("_closeBtn2", &LuckyBhvr::_closeBtn2)
        .Field("_freeVideoBtn", &LuckyBhvr::_freeVideoBtn)
        .Field("_diamondBtn", &LuckyBhvr::_diamondBtn)
        .Field("_introduceBtn", &LuckyBhvr::_introduceBtn)
        .Field("_roundPlane", &LuckyBhvr::_roundPlane)
        .Field("_roundObjText", &LuckyBhvr::_roundObjText)
        .Field("_roundObjImg", &LuckyBhvr::_roundObjImg)
        .Field("_lightImg", &LuckyBhvr::_lightImg)
        .Field("_freeText", &LuckyBhvr::_freeText)
        .Field("_resumeTimeText", &LuckyBhvr::_resumeTimeText)
        .Field("_btnE", &LuckyBhvr::_btnE)
        .Field("_btnN", &LuckyBhvr::_btnN)
        .Field("_btnTxt", &LuckyBhvr::_btnTxt)
        .Field("_exposureStatistics", &LuckyBhvr::_exposureStatistics);
    Reflect<LuckyInfoBhvr>("LuckyInfoBhvr")
        .Base<UIBehavior>()
        .Field("_closeBtn", &LuckyInfoBhvr::_closeBtn)
        .Field("_freeText", &LuckyInfoBhvr::_freeText)
        .Field("_resumeTimeText", &LuckyInfoBhvr::_resumeTimeText);
    Reflect<ReceiveLuckyBhvr>("ReceiveLuckyBhvr")
        .Base<UIBehavior>()
        .Field("_conformBtn", &ReceiveLuckyBhvr::_conformBtn)
        .Field("_closeBtn", &ReceiveLuckyBhvr::_closeBtn)
        .Field("_gettedInfo", &ReceiveLuckyBhvr::_gettedInfo)
        .Field("_gettedImg", &ReceiveLuckyBhvr::_gettedImg);
    // A factory builds a new window on each call and passes ownership to its caller through the
    // unique_ptr.
    WindowRegistry::SetFactory("SignWin", [] { return std::make_unique<SignWin>(); });
    WindowRegistry::SetFactory("LuckyWin", [] { return std::make_unique<LuckyWin>(); });
    WindowRegistry::SetFactory("LuckyInfoWin", [] { return std::make_unique<LuckyInfoWin>(); });
    WindowRegistry::SetFactory("ReceiveLuckyWin", [] { return std::make_unique<ReceiveLuckyWin>(); });
}

void RegisterSignLuckyProxies()
{
    // What is registered is a pointer to the GameDB member, not a proxy object.
    // PlayerSignProxy::Get reads that same member.
    GameDB::RegisterProxy(&GameDB::PlayerSignProxy);
    GameDB::RegisterProxy(&GameDB::PlayerLuckDrawProxy);
}

void InstallSignLuckyHooks()
{
    HallHooks& hooks = HallHooks::Table();
    // This hook answers true while today's base sign-in is still open, because GetIsSigned negates
    // the day test.
    hooks.signGetIsSigned = [] { return SignWin::GetIsSigned(); };
    // The lambda is needed because ShowByReward has a parameter, which the hook's call does not
    // supply.
    hooks.signShowByReward = [] { SignWin::ShowByReward(); };
    hooks.signCheckTip = [] { SignWin::CheckSignTip(); };
    hooks.luckyGetCanRoll = [] { return LuckyWin::GetCanRoll(); };
    hooks.luckyShowByReward = [] { LuckyWin::ShowByReward(); };
    hooks.luckyCheckTip = [] { LuckyWin::CheckLuckyTip(); };
}

void ResetSignLuckyStatics()
{
    // Also forgets the stored server time, so the sign-in starts from the device clock again until
    // a reply arrives.
    SignWin::ResetStatics();
    LuckyWin::ResetStatics();
}
