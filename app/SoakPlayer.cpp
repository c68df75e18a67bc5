#include "app/SoakPlayer.h"

#include <dirent.h>

#include <string>
#include <string_view>

#include <glm/geometric.hpp>

#include "app/UiTrace.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/bridge/SafeFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/UiHeadless.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/WindowRegistry.h"

namespace app {

namespace {

constexpr int kCells = 12;
constexpr double kActEvery = 1.0;       // game seconds between board moves
constexpr double kBattleEvery = 180.0;  // a battle every three minutes
constexpr double kPauseEvery = 150.0;   // the phone put away now and then
constexpr double kPauseSeconds = 20.0;  // for a little while
constexpr double kStuckSeconds = 8.0;   // a window over the hall that long with no way out is counted

std::string CellPath(int i)
{
    return "Hall/GunBag/BagContainer/Bag" + std::to_string(i);
}

/// The hall's own windows, open beside it all the time, and the start-up's.
bool IsHallsOwn(std::string_view controller)
{
    for (const char* own : {"HallWin", "HallSideWin", "TopPlayerInfoWin", "ToastWin", "GuideWin", "ObstructTouchWin",
                            "StartWin", "LoadingWin", "SloadingWin"}) {
        if (controller == own) return true;
    }
    return false;
}

bool TapIfTouchable(engine::HeadlessHost& host, const std::string& path)
{
    engine::GameObject* go = engine::GameObject::FindFromAny(path);
    glm::vec2 at;
    if (!Touchable(go) || !engine::UiHeadless::ScreenPointOf(go, at)) return false;
    host.Tap(at);
    return true;
}

bool Drag(engine::HeadlessHost& host, const std::string& fromPath, const std::string& toPath)
{
    engine::GameObject* from = engine::GameObject::FindFromAny(fromPath);
    engine::GameObject* to = engine::GameObject::FindFromAny(toPath);
    glm::vec2 a, b;
    if (!Touchable(from) || !to || !engine::UiHeadless::ScreenPointOf(from, a) ||
        !engine::UiHeadless::ScreenPointOf(to, b)) {
        return false;
    }
    host.Drag(a, b, 8);
    return true;
}

/// Taps the first touchable way out of a popup, in the order a thrifty player takes them (the
/// reward first, the video one included: the desktop's videos answer at once). The Back key is
/// no way out: over the hall it quits the game.
bool TapWayOut(engine::HeadlessHost& host)
{
    for (const char* name :
         {"GetButton", "SignBtn", "ConfirmButton", "CloseBtn", "BackButton", "SingleBtn", "CancleButton", "CloseButton"}) {
        engine::GameObject* hit = nullptr;
        engine::GameObject::ForEachObject([&](engine::GameObject* go) {
            if (!hit && go->name() == name && Touchable(go)) hit = go;
        });
        glm::vec2 at;
        if (hit && engine::UiHeadless::ScreenPointOf(hit, at)) {
            host.Tap(at);
            return true;
        }
    }
    return false;
}

long StatusKb(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    const std::string format = std::string(key) + ": %ld kB";
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, format.c_str(), &kb) == 1) break;
    }
    std::fclose(f);
    return kb;
}

int OpenFiles()
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    int n = 0;
    while (dirent* e = readdir(dir)) n += e->d_name[0] != '.';
    closedir(dir);
    return n - 1;  // the listing's own
}

}  // namespace

void SoakPlayer::Frame()
{
    const double now = engine::Time::realtimeSinceStartupAsDouble();
    while (now >= (mMinute + 1) * 60.0) Report(++mMinute);
    ReportStageWon();
    if (InBattle() || WindowOpen("BattleReviveWin")) {
        mStuckSince = -1.0;
        PlayBattle();
        return;
    }
    if (mDown) {
        mHost.PointerUp(mFinger);
        mDown = false;
    }
    if (now < mNextAct) return;
    mNextAct = now + kActEvery;
    if (engine::GameObject* box = engine::GameObject::FindFromAny("Guide/TargetBox")) {
        if (engine::GameObject::FindFromAny("Guide/TargetBox/Bag1") &&
            engine::GameObject::FindFromAny("Guide/TargetBox/Bag0")) {
            Drag(mHost, "Guide/TargetBox/Bag1", "Guide/TargetBox/Bag0");
            return;
        }
        engine::Transform* t = box->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            if (TapIfTouchable(mHost, std::string("Guide/TargetBox/") + t->GetChild(i)->gameObject()->name())) return;
        }
    }
    // Anything over the hall (a result, a chest, a new gun, a reward, a sign-in) is left as a
    // player would, by its own buttons.
    const char* over = nullptr;
    for (const WindowRegistry::Row& row : WindowRegistry::Rows()) {
        if (!IsHallsOwn(row.controller) && WindowOpen(row.controller)) over = row.controller;
    }
    if (!over) {
        mStuckSince = -1.0;
        PlayHall(now);
        return;
    }
    if (mStuckSince < 0.0) mStuckSince = now;
    if (TapWayOut(mHost)) {
        mStuckSince = now;
    } else if (now - mStuckSince > kStuckSeconds) {
        ++mStuck;  // a window the soak has no way out of: counted, and the run goes on
        mStuckSince = now;
    }
}

void SoakPlayer::PlayHall(double now)
{
    if (!WindowOpen("HallWin") || !engine::GameObject::FindFromAny("Hall/GunBag/CallButton")) return;
    mStuckSince = -1.0;
    if (now >= mNextPause) {
        mNextPause = now + kPauseEvery;
        ++mPauses;
        mHost.PauseFor(kPauseSeconds);
        return;
    }
    if (now >= mNextBattle && TapIfTouchable(mHost, "Hall/BattleButton")) {
        mNextBattle = now + kBattleEvery;
        ++mBattles;
        return;
    }
    // A merge when two cells hold the same gun below the top level, else a buy; counted when the
    // board shows them done (a gun binned counts as a merge: one gun fewer).
    if (!GameDB::HasInstance() || !GameDB::Instance().PlayerMixProxy) return;
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    const int guns = mix.GetTotalHaveGunBag();
    if (mLastGuns >= 0 && guns < mLastGuns) ++mMerges;
    if (mLastGuns >= 0 && guns > mLastGuns) ++mBuys;
    mLastGuns = guns;
    const int level = mix.FindNeedMixGun();
    if (level > 0) {
        int first = -1;
        for (int i = 0; i < kCells; ++i) {
            const BagItem* cell = mix.GetBagByIndex(i);
            if (!cell || !cell->IsHavePlainGun() || cell->GunId() != static_cast<uint32_t>(level)) continue;
            if (first < 0) {
                first = i;
            } else if (Drag(mHost, CellPath(i), CellPath(first))) {
                return;
            }
        }
    }
    // A full board of different guns: the lowest goes to the bin, as the hall itself suggests.
    const int lowest = mix.FindNeedDestroyGun();
    if (lowest >= 0 && Drag(mHost, CellPath(lowest), "Hall/GunBag/DestroyBtn")) return;
    TapIfTouchable(mHost, "Hall/GunBag/CallButton");
}

void SoakPlayer::PlayBattle()
{
    if (TapIfTouchable(mHost, "Battle/Teach/OkBtn")) return;
    // The revive offer runs out by itself: the thumb waits.
    glm::vec2 drag;
    if (!InBattle() || !AimDrag(drag)) return;
    if (!mDown) {
        mFinger = {320.0f, 600.0f};
        mHost.PointerDown(mFinger);
        mDown = true;
        return;
    }
    const float most = 60.0f;
    if (glm::length(drag) > most) drag *= most / glm::length(drag);
    const glm::vec2 next = mFinger + drag;
    if (next.x < 0 || next.y < 0 || next.x > 640 || next.y > 1200) {
        mHost.PointerUp(mFinger);
        mDown = false;
        return;
    }
    mFinger = next;
    mHost.PointerMove(mFinger);
}

void SoakPlayer::ReportStageWon()
{
    if (!GameDB::HasInstance() || !GameDB::Instance().PlayerBaseProxy || !GameDB::Instance().PlayerMixProxy) return;
    const auto stage = static_cast<int>(GameDB::Instance().PlayerBaseProxy->Stage());
    if (mLastStage > 0 && stage == mLastStage + 1) {
        // The stage's own gold (no video multiplier) against what the quick buy asks right now.
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        const uint32_t call = mix.CallGunId();
        const engine::Decimal gold = PlayerBattleProxy::StageSuccessGold(mLastStage);
        const engine::Decimal price = mix.GetGunBuyCost(call);
        const double ratio = price > engine::Decimal(0) ? gold.ToDouble() / price.ToDouble() : 0.0;
        std::printf("soak: stage %d won at %.0f s: gold %s, quick buy level %u (best %u) at %s%s, %.2f guns\n", mLastStage,
                    engine::Time::realtimeSinceStartupAsDouble(), gold.ToString().c_str(), call, mix.MyGunMaxLevel(),
                    price.ToString().c_str(), mix.IsBuyByDiamond(call) ? " diamonds" : "", ratio);
        std::fflush(stdout);
    }
    mLastStage = stage;
}

void SoakPlayer::Report(int minute)
{
    std::printf(
        "soak: minute %d rss_kb %ld fds %d saves %llu buys %llu merges %llu battles %llu pauses %llu "
        "stuck %llu\n",
        minute, StatusKb("VmRSS"), OpenFiles(), static_cast<unsigned long long>(engine::SafeFile::WriteCount()),
        static_cast<unsigned long long>(mBuys), static_cast<unsigned long long>(mMerges),
        static_cast<unsigned long long>(mBattles), static_cast<unsigned long long>(mPauses),
        static_cast<unsigned long long>(mStuck));
    std::fflush(stdout);
}

}  // namespace app
