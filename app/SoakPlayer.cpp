#include "app/SoakPlayer.h"

#include <dirent.h>

#include <string>

#include <glm/geometric.hpp>

#include "app/UiTrace.h"
#include "collection/BagItem.h"
#include "collection/PlayerMixProxy.h"
#include "data/player/GameDB.h"
#include "engine/bridge/SafeFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/UiHeadless.h"
#include "framework/ui/PanelManager.h"

namespace app {

namespace {

constexpr int kCells = 12;
constexpr double kActEvery = 1.0;        // game seconds between board moves
constexpr double kBattleEvery = 180.0;   // a battle every three minutes
constexpr double kPauseEvery = 150.0;    // the phone put away now and then
constexpr double kPauseSeconds = 20.0;   // for a little while
constexpr double kStuckSeconds = 8.0;    // a window over the hall that long gets the Back key

std::string CellPath(int i) { return "Hall/GunBag/BagContainer/Bag" + std::to_string(i); }

bool Open(const char* window)
{
    PanelManager* panels = PanelManager::InstanceIfAlive();
    UIWindow* w = panels ? panels->GetWindowByName(window) : nullptr;
    return w && w->IsActive();
}

bool TapIfTouchable(engine::HeadlessHost& host, const std::string& path)
{
    engine::GameObject* go = FindActive(path);
    glm::vec2 at;
    if (!Touchable(go) || !engine::UiHeadless::ScreenPointOf(go, at)) return false;
    host.Tap(at);
    return true;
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
    if (InBattle() || Open("BattleReviveWin")) {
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
    // The ways out of a battle's result, and the guide's lifted target.
    if (TapIfTouchable(mHost, "BattleSuccess/Panel/CloseBtn") ||
        TapIfTouchable(mHost, "BattleLevelFailed/Panel/BackButton")) {
        return;
    }
    if (engine::GameObject* box = FindActive("Guide/TargetBox")) {
        if (FindActive("Guide/TargetBox/Bag1") && FindActive("Guide/TargetBox/Bag0")) {
            engine::UiHeadless::DragBetween(mHost, "Guide/TargetBox/Bag1", "Guide/TargetBox/Bag0", 8);
            return;
        }
        engine::Transform* t = box->transform();
        for (int i = 0; i < t->childCount(); ++i) {
            if (TapIfTouchable(mHost, std::string("Guide/TargetBox/") + t->GetChild(i)->gameObject()->name())) return;
        }
    }
    PlayHall(now);
}

void SoakPlayer::PlayHall(double now)
{
    if (!Open("HallWin") || !FindActive("Hall/GunBag/CallButton")) return;
    // Anything over the hall for long (a reward, a sign-in, a chest) is closed as a player would.
    const bool covered = Open("OpenTreasureChestWin") || Open("BattleSuccessWin") || Open("BattleLevelFailedWin");
    if (covered) {
        if (mStuckSince < 0.0) mStuckSince = now;
        if (now - mStuckSince > kStuckSeconds) {
            mHost.PressBack();
            mStuckSince = now;
        }
        return;
    }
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
    // A merge when two cells hold the same gun, else a buy.
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) {
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        for (int a = 0; a < kCells; ++a) {
            const BagItem* first = mix.GetBagByIndex(a);
            if (!first || !first->IsHaveGun()) continue;
            for (int b = a + 1; b < kCells; ++b) {
                const BagItem* second = mix.GetBagByIndex(b);
                if (second && second->GunId() == first->GunId() &&
                    engine::UiHeadless::DragBetween(mHost, CellPath(b), CellPath(a), 8)) {
                    ++mMerges;
                    return;
                }
            }
        }
    }
    if (TapIfTouchable(mHost, "Hall/GunBag/CallButton")) ++mBuys;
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

void SoakPlayer::Report(int minute)
{
    std::printf("soak: minute %d rss_kb %ld fds %d saves %llu buys %llu merges %llu battles %llu pauses %llu\n", minute,
                StatusKb("VmRSS"), OpenFiles(), static_cast<unsigned long long>(engine::SafeFile::WriteCount()),
                static_cast<unsigned long long>(mBuys), static_cast<unsigned long long>(mMerges),
                static_cast<unsigned long long>(mBattles), static_cast<unsigned long long>(mPauses));
    std::fflush(stdout);
}

}  // namespace app
