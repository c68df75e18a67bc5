/*
 * Lets game code open the hall's windows without depending on them. One shared table holds a
 * function per window: each Show function calls its entry when it is filled and otherwise runs the
 * matching Closed function. That one notes the window's name and acts as if the player had closed
 * the window, so callbacks the game waits for still run. ShowBattle is the exception, with no
 * fallback. Reset empties the table and the noted names together.
 */
#include "collection/HallHooks.h"

#include <set>

#include "collection/economy/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "framework/services/TimerManager.h"
#include "framework/ui/PanelManager.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/PlayerAnalysisProxy.h"

namespace {

// Held in a function so it is made on first use, whatever the order in which other static objects
// are set up.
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

// The hook's window is missing: its name is noted once, then the caller closes the window for
// the player.
void NoteFallback(const char* name)
{
    // The insert reports false for a name already noted, which keeps the log free of repeats. A
    // missing OfflineWin and then a missing SupplyWin give "OfflineWin,SupplyWin".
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
    // Assigns into the existing table, so references handed out by Table() stay valid but find
    // every hook empty.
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

// Pays the plain reward and settles the offline time, as no window is there to do it. Each proxy
// may be missing, but the container itself must exist.
void HallHooks::ClosedOffline(const engine::Decimal& reward, const engine::Decimal& /*seconds*/)
{
    NoteFallback("OfflineWin");
    GameDB& db = GameDB::Instance();
    if (db.PlayerBaseProxy) db.PlayerBaseProxy->AddGold(reward, false);
    if (db.PlayerMixProxy) db.PlayerMixProxy->GetOffline();
    // The pop-up reports its pay-out when it grants it.
    if (auto analysis = PlayerAnalysisProxy::Get()) analysis->AnalysisOfflineReward(reward);
    // The balance is read after the gold was added, and is reported as 0 without the base proxy.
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

// The follow-up gold and diamonds are shown from here, or they would wait for a window that never
// comes.
void HallHooks::ClosedLevelUp()
{
    NoteFallback("LevelUpWin");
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
    NoteFallback("NewGunWin");
    // Goes through the level-up hook and not straight to its fallback, so a level-up window that
    // is installed still appears.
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

// Counts as a decline, so the caller's flow goes on without a supply.
void HallHooks::ClosedSupply(bool /*isEnter*/, const Action& onDecline)
{
    NoteFallback("SupplyWin");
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

// Runs the collect callback at once, so the player does not lose a reward for want of a window.
void HallHooks::ClosedCommonReward(const std::string& /*kind*/, const engine::Decimal& /*amount*/, const Action& onGet)
{
    NoteFallback("CommonRewardWin");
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

// No callback waits on a guide, so noting the name is enough; the other guide fallbacks work the
// same way.
void HallHooks::ClosedGuide(const std::vector<engine::RectTransform*>& /*targets*/, bool /*isForce*/, bool /*isPlayMove*/)
{
    NoteFallback("ShowGuide");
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
    NoteFallback("RestoreTarget");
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
    NoteFallback("RestoreDestroyGuide");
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
    NoteFallback("CheckMountingsGuide");
}

void HallHooks::ShowFreeGunUp(uint32_t baseGunId, const Action& cancel, const Action& free)
{
    if (Table().freeGunUpWin) {
        Table().freeGunUpWin(baseGunId, cancel, free);
    } else {
        ClosedFreeGunUp(baseGunId, cancel, free);
    }
}

// Takes the cancel path: the free upgrade is never given without its window.
void HallHooks::ClosedFreeGunUp(uint32_t /*baseGunId*/, const Action& cancel, const Action& /*free*/)
{
    NoteFallback("FreeGunUpWin");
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
    NoteFallback("FreeGoldWin");
}

void HallHooks::ShowBattle(GamePlayType gamePlayType, GameModeType gameModeType)
{
    // An empty entry does nothing and leaves no name in the log.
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
    NoteFallback("SelectGunWin");
}

void HallHooks::ShowMountingsBox(const std::vector<uint32_t>& origin, const std::vector<uint32_t>& extra, const Action& get,
                                 const Action& extraGet, const Action& hide)
{
    if (Table().mountingsBoxWin) {
        Table().mountingsBoxWin(origin, extra, get, extraGet, hide);
    } else {
        ClosedMountingsBox(origin, extra, get, extraGet, hide);
    }
}

// Grants the box's own attachments and leaves the extra ones ungranted. The grant comes before the
// hide callback, so whatever runs on hiding finds it done.
void HallHooks::ClosedMountingsBox(const std::vector<uint32_t>&, const std::vector<uint32_t>&, const Action& get,
                                   const Action&, const Action& hide)
{
    // The reward fallbacks share this name, so the log shows it once however many of them run.
    NoteFallback("CommonRewardWin");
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

// Here the extra attachments are what the caller is handing over, so they are granted, again
// before the hide callback.
void HallHooks::ClosedMountingsBoxExtra(const std::vector<uint32_t>&, const Action& grant, const Action& hide)
{
    NoteFallback("CommonRewardWin");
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

// The callback runs inside the ShowChestReward call, so the chest window grants its reward and
// hands back before its own delayed hide.
void HallHooks::ClosedChestReward(uint32_t /*id*/, const engine::Decimal& /*count*/, const Action& get)
{
    NoteFallback("CommonRewardWin");
    if (get) get();
}
