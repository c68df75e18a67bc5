#include "collection/HallHooks.h"

#include <set>

#include "collection/economy/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "framework/services/TimerManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/services/WaitingSeams.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

std::set<std::string>& Logged()
{
    static std::set<std::string> names;
    return names;
}

std::string& FallbackNames()
{
    static std::string names;
    return names;
}

// A hook the hall has not filled yet: the waiting seam says so once, then the caller closes the
// window for the player.
void NoteFallback(const char* name, const char* slot)
{
    WaitingSeam(std::string("HallHooks.") + slot);
    if (!Logged().insert(name).second) return;
    if (!FallbackNames().empty()) FallbackNames() += ',';
    FallbackNames() += name;
}

}  // namespace

HallHooks& HallHooks::Table()
{
    static HallHooks table;
    return table;
}

void HallHooks::Reset()
{
    Table() = HallHooks();
    Logged().clear();
    FallbackNames().clear();
}

const std::string& HallHooks::FallbackLog()
{
    return FallbackNames();
}

void HallHooks::ShowOffline(const engine::Decimal& reward, const engine::Decimal& seconds)
{
    if (Table().offlineWin) {
        Table().offlineWin(reward, seconds);
    } else {
        ClosedOffline(reward, seconds);
    }
}

void HallHooks::ClosedOffline(const engine::Decimal& reward, const engine::Decimal& /*seconds*/)
{
    NoteFallback("OfflineWin", "offlineWin");
    GameDB& db = GameDB::Instance();
    if (db.PlayerBaseProxy) db.PlayerBaseProxy->AddGold(reward, false);
    if (db.PlayerMixProxy) db.PlayerMixProxy->GetOffline();
    // The pop-up reports its pay-out when it grants it.
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisOfflineReward(reward);
    Fennick::TriggerGetCoins(Fennick::CoinType::Gold, reward.ToDouble(), Fennick::AddCoinMethod::Offline,
                             db.PlayerBaseProxy ? db.PlayerBaseProxy->RealGold().ToDouble() : 0.0);
}

void HallHooks::ShowLevelUp()
{
    if (Table().levelUpWin) {
        Table().levelUpWin();
    } else {
        ClosedLevelUp();
    }
}

void HallHooks::ClosedLevelUp()
{
    NoteFallback("LevelUpWin", "levelUpWin");
    if (auto base = GameDB::Instance().PlayerBaseProxy) {
        base->ShowFollowUpGold();
        base->ShowFollowUpDiamond();
    }
}

void HallHooks::ShowNewGun(uint32_t gunId, bool levelRose)
{
    if (Table().newGunWin) {
        Table().newGunWin(gunId, levelRose);
    } else {
        ClosedNewGun(gunId, levelRose);
    }
}

void HallHooks::ClosedNewGun(uint32_t /*gunId*/, bool levelRose)
{
    NoteFallback("NewGunWin", "newGunWin");
    if (levelRose) ShowLevelUp();
}

void HallHooks::ShowSupply(bool isEnter, const Action& onDecline)
{
    if (Table().supplyWin) {
        Table().supplyWin(isEnter, onDecline);
    } else {
        ClosedSupply(isEnter, onDecline);
    }
}

void HallHooks::ClosedSupply(bool /*isEnter*/, const Action& onDecline)
{
    NoteFallback("SupplyWin", "supplyWin");
    if (onDecline) onDecline();
}

void HallHooks::ShowCommonReward(const std::string& kind, const engine::Decimal& amount, const Action& onGet)
{
    if (Table().commonRewardWin) {
        Table().commonRewardWin(kind, amount, onGet);
    } else {
        ClosedCommonReward(kind, amount, onGet);
    }
}

void HallHooks::ClosedCommonReward(const std::string& /*kind*/, const engine::Decimal& /*amount*/, const Action& onGet)
{
    NoteFallback("CommonRewardWin", "commonRewardWin");
    if (onGet) onGet();
}

void HallHooks::ShowGuide(const std::vector<engine::RectTransform*>& targets, bool isForce, bool isPlayMove)
{
    if (Table().showGuide) {
        Table().showGuide(targets, isForce, isPlayMove);
    } else {
        ClosedGuide(targets, isForce, isPlayMove);
    }
}

void HallHooks::ClosedGuide(const std::vector<engine::RectTransform*>& /*targets*/, bool /*isForce*/,
                            bool /*isPlayMove*/)
{
    NoteFallback("ShowGuide", "showGuide");
}

void HallHooks::RestoreTarget()
{
    if (Table().restoreTarget) {
        Table().restoreTarget();
    } else {
        ClosedRestoreTarget();
    }
}

void HallHooks::ClosedRestoreTarget()
{
    NoteFallback("RestoreTarget", "restoreTarget");
}

void HallHooks::RestoreDestroyGuide()
{
    if (Table().restoreDestroyGuide) {
        Table().restoreDestroyGuide();
    } else {
        ClosedRestoreDestroyGuide();
    }
}

void HallHooks::ClosedRestoreDestroyGuide()
{
    NoteFallback("RestoreDestroyGuide", "restoreDestroyGuide");
}

void HallHooks::CheckMountingsGuide()
{
    if (Table().checkMountingsGuide) {
        Table().checkMountingsGuide();
    } else {
        ClosedCheckMountingsGuide();
    }
}

void HallHooks::ClosedCheckMountingsGuide()
{
    NoteFallback("CheckMountingsGuide", "checkMountingsGuide");
}

void HallHooks::ShowFreeGunUp(uint32_t baseGunId, const Action& cancel, const Action& free)
{
    if (Table().freeGunUpWin) {
        Table().freeGunUpWin(baseGunId, cancel, free);
    } else {
        ClosedFreeGunUp(baseGunId, cancel, free);
    }
}

void HallHooks::ClosedFreeGunUp(uint32_t /*baseGunId*/, const Action& cancel, const Action& /*free*/)
{
    NoteFallback("FreeGunUpWin", "freeGunUpWin");
    if (cancel) cancel();
}

void HallHooks::ShowFreeGold()
{
    if (Table().freeGoldWin) {
        Table().freeGoldWin();
    } else {
        ClosedFreeGold();
    }
}

void HallHooks::ClosedFreeGold()
{
    NoteFallback("FreeGoldWin", "freeGoldWin");
}

void HallHooks::ShowBattle(GamePlayType gamePlayType, GameModeType gameModeType)
{
    if (Table().battleWin) Table().battleWin(gamePlayType, gameModeType);
}

void HallHooks::ShowSelectGun()
{
    if (Table().selectGunWin) {
        Table().selectGunWin();
    } else {
        ClosedSelectGun();
    }
}

void HallHooks::ClosedSelectGun()
{
    NoteFallback("SelectGunWin", "selectGunWin");
}

void HallHooks::ShowMountingsBox(const std::vector<uint32_t>& origin, const std::vector<uint32_t>& extra,
                                 const Action& get, const Action& extraGet, const Action& hide)
{
    if (Table().mountingsBoxWin) {
        Table().mountingsBoxWin(origin, extra, get, extraGet, hide);
    } else {
        ClosedMountingsBox(origin, extra, get, extraGet, hide);
    }
}

void HallHooks::ClosedMountingsBox(const std::vector<uint32_t>&, const std::vector<uint32_t>&, const Action& get,
                                   const Action&, const Action& hide)
{
    NoteFallback("CommonRewardWin", "mountingsBoxWin");
    if (get) get();
    if (hide) hide();
}

void HallHooks::ShowMountingsBoxExtra(const std::vector<uint32_t>& extra, const Action& grant, const Action& hide)
{
    if (Table().mountingsBoxExtraWin) {
        Table().mountingsBoxExtraWin(extra, grant, hide);
    } else {
        ClosedMountingsBoxExtra(extra, grant, hide);
    }
}

void HallHooks::ClosedMountingsBoxExtra(const std::vector<uint32_t>&, const Action& grant, const Action& hide)
{
    NoteFallback("CommonRewardWin", "mountingsBoxExtraWin");
    if (grant) grant();
    if (hide) hide();
}

void HallHooks::ShowChestReward(uint32_t id, const engine::Decimal& count, const Action& get)
{
    if (Table().chestRewardWin) {
        Table().chestRewardWin(id, count, get);
    } else {
        ClosedChestReward(id, count, get);
    }
}

void HallHooks::ClosedChestReward(uint32_t /*id*/, const engine::Decimal& /*count*/, const Action& get)
{
    NoteFallback("CommonRewardWin", "chestRewardWin");
    if (get) get();
}

void HallHooks::FillWaiting()
{
    HallHooks& t = Table();
    FillWaitingHook(t.offlineWin, "HallHooks.offlineWin", &HallHooks::ClosedOffline);
    FillWaitingHook(t.levelUpWin, "HallHooks.levelUpWin", &HallHooks::ClosedLevelUp);
    FillWaitingHook(t.newGunWin, "HallHooks.newGunWin", &HallHooks::ClosedNewGun);
    FillWaitingHook(t.supplyWin, "HallHooks.supplyWin", &HallHooks::ClosedSupply);
    FillWaitingHook(t.commonRewardWin, "HallHooks.commonRewardWin", &HallHooks::ClosedCommonReward);
    FillWaitingHook(t.showGuide, "HallHooks.showGuide", &HallHooks::ClosedGuide);
    FillWaitingHook(t.restoreTarget, "HallHooks.restoreTarget", &HallHooks::ClosedRestoreTarget);
    FillWaitingHook(t.restoreDestroyGuide, "HallHooks.restoreDestroyGuide", &HallHooks::ClosedRestoreDestroyGuide);
    FillWaitingHook(t.checkMountingsGuide, "HallHooks.checkMountingsGuide", &HallHooks::ClosedCheckMountingsGuide);
    FillWaitingHook(t.freeGunUpWin, "HallHooks.freeGunUpWin", &HallHooks::ClosedFreeGunUp);
    FillWaitingHook(t.freeGoldWin, "HallHooks.freeGoldWin", &HallHooks::ClosedFreeGold);
    FillWaitingHook(t.selectGunWin, "HallHooks.selectGunWin", &HallHooks::ClosedSelectGun);
    FillWaitingHook(t.mountingsBoxWin, "HallHooks.mountingsBoxWin", &HallHooks::ClosedMountingsBox);
    FillWaitingHook(t.mountingsBoxExtraWin, "HallHooks.mountingsBoxExtraWin", &HallHooks::ClosedMountingsBoxExtra);
    FillWaitingHook(t.chestRewardWin, "HallHooks.chestRewardWin", &HallHooks::ClosedChestReward);
    // The daily features answer "nothing to show" until they exist.
    FillWaitingHook(t.signGetIsSigned, "HallHooks.signGetIsSigned", [] { return false; });
    FillWaitingHook(t.signShowByReward, "HallHooks.signShowByReward", [] {});
    FillWaitingHook(t.signCheckTip, "HallHooks.signCheckTip", [] {});
    FillWaitingHook(t.luckyGetCanRoll, "HallHooks.luckyGetCanRoll", [] { return false; });
    FillWaitingHook(t.luckyShowByReward, "HallHooks.luckyShowByReward", [] {});
    FillWaitingHook(t.luckyCheckTip, "HallHooks.luckyCheckTip", [] {});
}
