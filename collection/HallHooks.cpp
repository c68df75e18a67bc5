#include "collection/HallHooks.h"

#include <set>

#include "collection/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "framework/Log.h"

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

// A hook the hall has not filled yet: say so once, then the caller closes the window for the
// player.
void NoteFallback(const char* name)
{
    if (!Logged().insert(name).second) return;
    Log::Info(std::string("hall window not built yet, closing it for the player: ") + name);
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
        return;
    }
    // waiting seam: OfflineWin
    NoteFallback("OfflineWin");
    GameDB& db = GameDB::Instance();
    if (db.PlayerBaseProxy) db.PlayerBaseProxy->AddGold(reward, false);
    if (db.PlayerMixProxy) db.PlayerMixProxy->GetOffline();
}

void HallHooks::ShowLevelUp()
{
    if (Table().levelUpWin) {
        Table().levelUpWin();
        return;
    }
    // waiting seam: LevelUpWin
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
        return;
    }
    // waiting seam: NewGunWin
    NoteFallback("NewGunWin");
    if (levelRose) ShowLevelUp();
}

void HallHooks::ShowSupply(bool isEnter, const Action& onDecline)
{
    if (Table().supplyWin) {
        Table().supplyWin(isEnter, onDecline);
        return;
    }
    // waiting seam: SupplyWin
    NoteFallback("SupplyWin");
    if (onDecline) onDecline();
}

void HallHooks::ShowCommonReward(const std::string& kind, const engine::Decimal& amount, const Action& onGet)
{
    if (Table().commonRewardWin) {
        Table().commonRewardWin(kind, amount, onGet);
        return;
    }
    // waiting seam: CommonRewardWin
    NoteFallback("CommonRewardWin");
    if (onGet) onGet();
}

void HallHooks::ShowGuide(int guideType, int step)
{
    if (Table().showGuide) {
        Table().showGuide(guideType, step);
        return;
    }
    // waiting seam: ShowGuide
    NoteFallback("ShowGuide");
}

void HallHooks::RestoreTarget()
{
    if (Table().restoreTarget) {
        Table().restoreTarget();
        return;
    }
    // waiting seam: RestoreTarget
    NoteFallback("RestoreTarget");
}

void HallHooks::RestoreDestroyGuide()
{
    if (Table().restoreDestroyGuide) {
        Table().restoreDestroyGuide();
        return;
    }
    // waiting seam: RestoreDestroyGuide
    NoteFallback("RestoreDestroyGuide");
}

void HallHooks::CheckMountingsGuide()
{
    if (Table().checkMountingsGuide) {
        Table().checkMountingsGuide();
        return;
    }
    // waiting seam: CheckMountingsGuide
    NoteFallback("CheckMountingsGuide");
}
