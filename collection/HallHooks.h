#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/player/BattleTypes.h"
#include "engine/data/Decimal.h"

namespace engine {
class RectTransform;
}

/// The hall windows the economy rules open, as one table the hall fills when it builds them.
/// Until a hook is filled, calling it logs once and does what a player closing that window would
/// do, so nothing is lost or stuck: the offline gold is paid, held-back level rewards are shown,
/// a declined supply restarts its cycle, a common reward runs its get action.
class HallHooks {
public:
    using Action = std::function<void()>;

    /// OfflineWin.ShowByReward([reward, seconds]); the window pays and calls GetOffline.
    std::function<void(const engine::Decimal& reward, const engine::Decimal& seconds)> offlineWin;
    /// LevelUpWin.ShowLevelUp; the window releases the held-back level rewards.
    Action levelUpWin;
    /// The new-gun window for a new best level; when the player level rose it opens the level-up
    /// window once it has closed.
    std::function<void(uint32_t gunId, bool levelRose)> newGunWin;
    /// SupplyWin.ShowByEnter(isEnter); onDecline is what closing without taking does.
    std::function<void(bool isEnter, const Action& onDecline)> supplyWin;
    /// CommonRewardWin.Show of a reward (its kind and amount texts); onGet grants it.
    std::function<void(const std::string& kind, const engine::Decimal& amount, const Action& onGet)> commonRewardWin;
    /// The guide overlay: show a hand over the targets (forced: only they take touches; with
    /// isPlayMove the hand moves from the second target to the first), put the targets back,
    /// drop the weak destroy hint.
    std::function<void(const std::vector<engine::RectTransform*>& targets, bool isForce, bool isPlayMove)> showGuide;
    Action restoreTarget;
    Action restoreDestroyGuide;
    /// HallWin.CheckMountingsGuide.
    Action checkMountingsGuide;
    /// FreeGunUpWin.ShowByGunId(baseGunId, cancel, free): the offer runs at most one of the two.
    std::function<void(uint32_t baseGunId, const Action& cancel, const Action& free)> freeGunUpWin;
    /// FreeGoldWin.Show.
    Action freeGoldWin;
    /// BattleWin.ShowByType(playType, modeType): the battle the hall (or a task row) starts.
    std::function<void(GamePlayType, GameModeType)> battleWin;
    /// The gun viewer.
    Action selectGunWin;
    /// The attachment box's reward pop-up: CommonRewardWin.ShowByMountingsBox(origin, extra, get,
    /// extraGet, hide) and the extra pieces' pop-up, ShowByMountingsBoxExtra(extra, grant, hide):
    /// grant is paid for, so it runs once by the collect, any other hide, or a pause or quit.
    std::function<void(const std::vector<uint32_t>& origin, const std::vector<uint32_t>& extra, const Action& get,
                       const Action& extraGet, const Action& hide)>
        mountingsBoxWin;
    std::function<void(const std::vector<uint32_t>& extra, const Action& grant, const Action& hide)> mountingsBoxExtraWin;
    /// The post-battle chest's reward: CommonRewardWin.ShowByRewardFromBox([id], [count], get)
    /// with the pending grant (paid for by the video: get runs once, by the collect, any other
    /// hide, or a pause or quit).
    std::function<void(uint32_t id, const engine::Decimal& count, const Action& get)> chestRewardWin;
    /// The daily features the hall asks about: SignWin.GetIsSigned (today's sign-in still open),
    /// SignWin.ShowByReward, SignWin.CheckSignTip, LuckyWin.GetCanRoll, LuckyWin.ShowByReward,
    /// LuckyWin.CheckLuckyTip. Until they are filled the answers are "off" and nothing opens.
    std::function<bool()> signGetIsSigned;
    Action signShowByReward;
    Action signCheckTip;
    std::function<bool()> luckyGetCanRoll;
    Action luckyShowByReward;
    Action luckyCheckTip;

    /// The table the hall fills.
    static HallHooks& Table();
    /// Empties the table and forgets which fallbacks have logged (world resets, tests).
    static void Reset();

    /// Opens the offline pop-up, or pays the reward directly and calls GetOffline.
    static void ShowOffline(const engine::Decimal& reward, const engine::Decimal& seconds);
    /// Opens the level-up pop-up, or releases the held-back gold and diamonds.
    static void ShowLevelUp();
    /// Opens the new-gun pop-up, or goes straight on to the level-up when the level rose.
    static void ShowNewGun(uint32_t gunId, bool levelRose);
    /// Opens the supply pop-up, or runs onDecline.
    static void ShowSupply(bool isEnter, const Action& onDecline);
    /// Opens the common reward pop-up, or runs onGet.
    static void ShowCommonReward(const std::string& kind, const engine::Decimal& amount, const Action& onGet);
    /// Guide overlay and the attachment-guide check; nothing until the board's overlay arrives.
    static void ShowGuide(const std::vector<engine::RectTransform*>& targets, bool isForce, bool isPlayMove);
    static void RestoreTarget();
    static void RestoreDestroyGuide();
    static void CheckMountingsGuide();
    /// Opens the free gun-upgrade offer, or runs cancel (the player declines it).
    static void ShowFreeGunUp(uint32_t baseGunId, const Action& cancel, const Action& free);
    /// Opens the free-gold offer, or opens nothing.
    static void ShowFreeGold();
    /// Opens a battle of the play and mode types (nothing while the hook is empty).
    static void ShowBattle(GamePlayType gamePlayType, GameModeType gameModeType);
    /// Opens the gun viewer, or nothing.
    static void ShowSelectGun();

    /// Opens the attachment box's pop-up, or runs get then hide (the pieces are already granted).
    static void ShowMountingsBox(const std::vector<uint32_t>& origin, const std::vector<uint32_t>& extra, const Action& get,
                                 const Action& extraGet, const Action& hide);
    /// Opens the extra pieces' pop-up, or runs grant then hide.
    static void ShowMountingsBoxExtra(const std::vector<uint32_t>& extra, const Action& grant, const Action& hide);
    /// Opens the chest's reward pop-up, or runs get.
    static void ShowChestReward(uint32_t id, const engine::Decimal& count, const Action& get);

    /// Names of the windows whose fallback ran so far (each once, comma-separated).
    static const std::string& FallbackLog();

    /// What a player closing each window would do: the fallbacks when a window is missing.
    static void ClosedOffline(const engine::Decimal& reward, const engine::Decimal& seconds);
    static void ClosedLevelUp();
    static void ClosedNewGun(uint32_t gunId, bool levelRose);
    static void ClosedSupply(bool isEnter, const Action& onDecline);
    static void ClosedCommonReward(const std::string& kind, const engine::Decimal& amount, const Action& onGet);
    static void ClosedGuide(const std::vector<engine::RectTransform*>& targets, bool isForce, bool isPlayMove);
    static void ClosedRestoreTarget();
    static void ClosedRestoreDestroyGuide();
    static void ClosedCheckMountingsGuide();
    static void ClosedFreeGunUp(uint32_t baseGunId, const Action& cancel, const Action& free);
    static void ClosedFreeGold();
    static void ClosedSelectGun();
    static void ClosedMountingsBox(const std::vector<uint32_t>& origin, const std::vector<uint32_t>& extra,
                                   const Action& get, const Action& extraGet, const Action& hide);
    static void ClosedMountingsBoxExtra(const std::vector<uint32_t>& extra, const Action& grant, const Action& hide);
    static void ClosedChestReward(uint32_t id, const engine::Decimal& count, const Action& get);
};
