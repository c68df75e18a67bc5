/*
 * Builds the game's analytics events: each trigger fills a fresh parameter set with fixed keys and
 * passes it, with an event name, to one helper that forwards to BelvaneStatistics. The triggers
 * are independent, so no start is matched with an end. Only the play-time trigger keeps state
 * between calls, a running total that decides whether an event is sent. Key and event texts are
 * part of the sent data and must stay stable.
 */
#include "sdk/analytics/Fennick.h"

#include "sdk/analytics/GameStatistics.h"

#include <algorithm>

using GameStatistics::EventParam;

namespace {

// Sends an enum as its number in text form, so EVideoType::Offline becomes "5". Renumbering an
// enum therefore changes what the events mean, while renaming a member does not.
template <class E>
std::string Num(E value)
{
    return std::to_string(static_cast<int>(value));
}

void Send(const char* name, const EventParam& param)
{
    GameStatistics::BelvaneStatistics::Trigger(name, param);
}

}  // namespace

// Play-time totals at which an event is due. The list is built once and shared by reference.
const std::vector<int>& Fennick::GameTimeSteps()
{
    static const std::vector<int> steps = {20, 40, 60, 120, 180, 360, 600, 1200};
    return steps;
}

void Fennick::TriggerLevelUp(int user_lev)
{
    EventParam p;
    p.Put("user_lev", user_lev);
    Send("gt_levelup", p);
}

void Fennick::TriggerLevelUpGun(int gun_lev)
{
    EventParam p;
    p.Put("gun_lev", gun_lev);
    Send("gt_levelupgun", p);
}

// Adds one GameTimeDuration per call and reports only when the total equals a step exactly: 60 is
// sent, 80 is not, and 120 is sent again. A total that jumps over a step never reports it, so,
// counting from zero, the duration must divide 20 to hit them all.
void Fennick::TriggerGameTime(int user_lev)
{
    mCurGameTime += GameTimeDuration;
    const auto& steps = GameTimeSteps();
    if (std::find(steps.begin(), steps.end(), mCurGameTime) == steps.end()) return;
    EventParam p;
    p.Put("user_lev", user_lev);
    p.Put("gametime", mCurGameTime);
    Send("gt_time", p);
}

// Mode goes out as text through Num, while id and count are put in as plain integers.
void Fennick::TriggerStartPlay(GameMode ectype_type, int ectype_id, int ectype_num)
{
    EventParam p;
    p.Put("ectype_type", Num(ectype_type));
    p.Put("ectype_id", ectype_id);
    p.Put("ectype_num", ectype_num);
    Send("gt_start_play", p);
}

// The caller measures the duration; it is sent as given, without a check against the start event.
void Fennick::TriggerEndPlay(GameMode ectype_type, int ectype_id, GameResult result, int duration, int ectype_num)
{
    EventParam p;
    p.Put("ectype_type", Num(ectype_type));
    p.Put("ectype_id", ectype_id);
    p.Put("result", Num(result));
    p.Put("duration", duration);
    p.Put("ectype_num", ectype_num);
    Send("gt_end_play", p);
}

void Fennick::TriggerRevive(GameMode ectype_type, int ectype_id, int ectype_num)
{
    EventParam p;
    p.Put("ectype_num", ectype_num);
    p.Put("ectype_type", Num(ectype_type));
    p.Put("ectype_id", ectype_id);
    Send("gt_revive", p);
}

void Fennick::TriggerChallenge(int ectype_num, ChallengeReward reward, int revive)
{
    EventParam p;
    p.Put("ectype_num", ectype_num);
    p.Put("reward", Num(reward));
    p.Put("revive", revive);
    Send("gt_challenge", p);
}

// The two unnamed numbers, amount and balance in the level-up report, are accepted but not sent.
void Fennick::TriggerGetCoins(CoinType coin_type, double, AddCoinMethod method, double)
{
    EventParam p;
    p.Put("coin_type", Num(coin_type));
    p.Put("method", Num(method));
    Send("gt_get_coins", p);
}

// Mirrors TriggerGetCoins, with its own method enum; its two numbers are likewise left out of the
// event.
void Fennick::TriggerCostCoins(CoinType coin_type, double, CostCoinMethod method, double)
{
    EventParam p;
    p.Put("coin_type", Num(coin_type));
    p.Put("method", Num(method));
    Send("gt_cost_coins", p);
}

// The item type is free text here, whereas TriggerShopTrade sends a ShopType number under the same
// "item_type" key.
void Fennick::TriggerGetItem(const std::string& item_type, const std::string& item_name, CommonMethod method)
{
    EventParam p;
    p.Put("item_type", item_type);
    p.Put("item_name", item_name);
    p.Put("method", Num(method));
    Send("gt_get_item", p);
}

// Uses the key "item_method" where the other item events use "method", so queries cannot share one
// key.
void Fennick::TriggerGetTimeItem(CommonMethod item_method, const std::string& item_time)
{
    EventParam p;
    p.Put("item_method", Num(item_method));
    p.Put("item_time", item_time);
    Send("gt_get_timeitem", p);
}

// The last number is unnamed and does not reach the event.
void Fennick::TriggerShopTrade(ShopType item_type, const std::string& item_name, CommonMethod method, double)
{
    EventParam p;
    p.Put("item_type", Num(item_type));
    p.Put("item_name", item_name);
    p.Put("method", Num(method));
    Send("gt_shoptrade", p);
}

void Fennick::TriggerAirDrop(const std::string& item_name, CommonMethod method)
{
    EventParam p;
    p.Put("item_name", item_name);
    p.Put("method", Num(method));
    Send("gt_airdrop", p);
}

void Fennick::TriggerTask(TaskType task_type, const std::string& item_name, int item_num)
{
    EventParam p;
    p.Put("task_type", Num(task_type));
    p.Put("item_name", item_name);
    p.Put("item_num", item_num);
    Send("gt_task", p);
}

// The method comes from SignMethod, not CommonMethod, so equal numbers under "method" need not
// mean the same in both events.
void Fennick::TriggerSignIn(int days, const std::string& item_name, SignMethod method)
{
    EventParam p;
    p.Put("days", days);
    p.Put("item_name", item_name);
    p.Put("method", Num(method));
    Send("gt_sign_in", p);
}

void Fennick::TriggerTurnTable(const std::string& item_name, CommonMethod method)
{
    EventParam p;
    p.Put("item_name", item_name);
    p.Put("method", Num(method));
    Send("gt_turntable", p);
}

void Fennick::TriggerGuide(const std::string& guide_type, int guide_id, const std::string& guide_name)
{
    EventParam p;
    p.Put("guide_type", guide_type);
    p.Put("guide_id", guide_id);
    p.Put("guide_name", guide_name);
    Send("gt_guide", p);
}

void Fennick::TriggerSynthesis(int gun_lev, int gun_account, int user_lev)
{
    EventParam p;
    p.Put("gun_lev", gun_lev);
    p.Put("gun_account", gun_account);
    p.Put("user_lev", user_lev);
    Send("gt_synthesis", p);
}

// The position is the placement number as text: LuckyVideo is sent as "2".
void Fennick::TriggerClickGame(const std::string& ad_type, EVideoType ad_position)
{
    EventParam p;
    p.Put("ad_type", ad_type);
    p.Put("ad_position", Num(ad_position));
    Send("ad_click_game", p);
}

// Carries the same two parameters as TriggerClickGame; only the event name tells the two clicks
// apart.
void Fennick::TriggerClickReward(const std::string& ad_type, EVideoType ad_position)
{
    EventParam p;
    p.Put("ad_type", ad_type);
    p.Put("ad_position", Num(ad_position));
    Send("ad_click_reward", p);
}
