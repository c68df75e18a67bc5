#pragma once

#include "sdk/VideoTypes.h"

#include <string>
#include <vector>

/// The publisher's analytics events: one operation per event, each building its parameter bag
/// and handing it to the publisher sink. Enumeration arguments go out as the text of their number.
class Fennick {
public:
    enum class GameMode : int { Level = 1, Challenge = 2 };
    enum class GameResult : int { Success = 1, Fail = 2, Leave = 3 };
    enum class ChallengeReward : int { Free = 1, Triple = 2 };
    enum class CoinType : int { Gold = 0, Gem = 1 };
    enum class AddCoinMethod : int {
        GunOutput = 1,
        LevelUp = 2,
        LevelUpDouble = 3,
        LevelSettle = 4,
        LevelSettleDouble = 5,
        ChallengeSettle = 6,
        ChallengeSettleDouble = 7,
        TaskDaily = 8,
        TaskAchievement = 9,
        TimeProp = 10,
        FreeGold = 11,
        GunUnlock = 12,
        LuckyDraw = 13,
        Offline = 14,
        OfflineDouble = 15,
        OfflineTriple = 16,
        Sign = 17,
        SignDouble = 18,
    };
    enum class CostCoinMethod : int {
        Gun = 1,
        Privilege = 2,
        LuckyDraw = 3,
        OfflineDouble = 4,
        SpeedUp = 5,
        Supply = 6,
        TimeProp = 7
    };
    enum class SignMethod : int { Normal = 1, AD = 2 };
    enum class CommonMethod : int { Gold = 1, Gem = 2, Ad = 3, LuckyDraw = 4, KongTou = 5 };
    enum class ShopType : int { Gun = 1, Privilege = 2 };
    enum class TaskType : int { Daily = 1, Achievement = 2 };

    /// Seconds added per tick of the game-time analytics timer.
    static constexpr int GameTimeDuration = 20;
    /// Accumulated play seconds of this run (never saved).
    static inline int mCurGameTime = 0;
    /// The play times at which the game-time event goes out.
    static const std::vector<int>& GameTimeSteps();

    static void TriggerLevelUp(int user_lev);
    static void TriggerLevelUpGun(int gun_lev);
    /// Adds 20 s of play; sends "gt_time" only when the total is one of GameTimeSteps.
    static void TriggerGameTime(int user_lev);
    static void TriggerStartPlay(GameMode ectype_type, int ectype_id, int ectype_num);
    static void TriggerEndPlay(GameMode ectype_type, int ectype_id, GameResult result, int duration, int ectype_num);
    static void TriggerRevive(GameMode ectype_type, int ectype_id, int ectype_num);
    static void TriggerChallenge(int ectype_num, ChallengeReward reward, int revive);
    static void TriggerGetCoins(CoinType coin_type, double coin_num, AddCoinMethod method, double coin_left);
    static void TriggerCostCoins(CoinType coin_type, double coin_num, CostCoinMethod method, double coin_left);
    static void TriggerGetItem(const std::string& item_type, const std::string& item_name, CommonMethod method);
    static void TriggerGetTimeItem(CommonMethod item_method, const std::string& item_time);
    static void TriggerShopTrade(ShopType item_type, const std::string& item_name, CommonMethod method, double coin_num);
    static void TriggerAirDrop(const std::string& item_name, CommonMethod method);
    static void TriggerTask(TaskType task_type, const std::string& item_name, int item_num);
    static void TriggerSignIn(int days, const std::string& item_name, SignMethod method);
    static void TriggerTurnTable(const std::string& item_name, CommonMethod method);
    static void TriggerGuide(const std::string& guide_type, int guide_id, const std::string& guide_name);
    static void TriggerSynthesis(int gun_lev, int gun_account, int user_lev);
    static void TriggerClickGame(const std::string& ad_type, EVideoType ad_position);
    static void TriggerClickReward(const std::string& ad_type, EVideoType ad_position);

    /// Back to no play time (tests).
    static void ResetForTests() { mCurGameTime = 0; }
};
