/*
 * Reports player activity to the game server as JSON logs, along two paths. The Analysis methods
 * build a log and send it at once, while the event handlers add merges, purchases and gold output
 * to caches that OnTick later turns into logs. Both paths start from CreateBaseData and end in
 * Send. The cached path needs Init first, which restores the caches and then registers the
 * handlers; the timers start on hall entry, and Uninit undoes both. Handlers store each cache
 * change as it happens, so unsent amounts are picked up again by the next Init.
 */
#include "sdk/analytics/PlayerAnalysisProxy.h"

#include "data/config/AppConst.h"
#include "data/net/DynConfig.h"
#include "data/net/NetSender.h"
#include "data/net/ServerDB.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/data/NumberText.h"
#include "engine/platform/Screen.h"
#include "framework/util/CastUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/StringUtil.h"
#include "framework/services/Timer.h"
#include "framework/services/TimerManager.h"
#include "sdk/analytics/AnalysisName.h"
#include "sdk/analytics/Fennick.h"
#include "sdk/analytics/SystemInfo.h"

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
using engine::Decimal;

namespace {

// Storage keys of the flush time, the caches and the daily-login mark. Renaming one makes Init or
// CheckFirstLogin miss what was stored under the old key, so unsent amounts would no longer be
// found.
constexpr const char* kPrevTime = "APT";
constexpr const char* kMixCache = "AMC";
constexpr const char* kBuyCache = "ABC";
constexpr const char* kBuyCost = "ABCC";
constexpr const char* kGoldOutput = "AGO";
constexpr const char* kDayLogin = "ADL";

// Flags go out as 1 or 0; a bool assigned directly would be written as JSON true or false.
int Bit(bool v)
{
    return v ? 1 : 0;
}

// Borrowed pointer, nullptr while there is no GameDB or it has no base proxy. Callers fetch it
// anew for each use and supply their own fallback instead of keeping it.
PlayerBaseProxy* Base()
{
    return GameDB::HasInstance() ? GameDB::Instance().PlayerBaseProxy.get() : nullptr;
}

int Gold()
{
    return static_cast<int>(AppConst::GoldId);
}

int Diamond()
{
    return static_cast<int>(AppConst::DiamondId);
}

/// A log with its base record and the fields added by fill.
template <class F>
void SendLog(const char* type, F&& fill)
{
    // The base fields go in first and fill runs afterwards, so a field that reuses a base key such
    // as "level" or "v" would replace the base value. fill has finished before SendLog returns,
    // which is why callers can capture their locals by reference.
    Json data = PlayerAnalysisProxy::CreateBaseData(type);
    fill(data);
    PlayerAnalysisProxy::Send(data);
}

void SendPlain(const char* type)
{
    PlayerAnalysisProxy::Send(PlayerAnalysisProxy::CreateBaseData(type));
}

}  // namespace

// The cast yields nullptr when the container holds another implementation, so callers must check
// the result even if GameDB exists.
std::shared_ptr<PlayerAnalysisProxy> PlayerAnalysisProxy::Get()
{
    if (!GameDB::HasInstance()) return nullptr;
    return std::dynamic_pointer_cast<PlayerAnalysisProxy>(GameDB::Instance().PlayerAnalysisProxy);
}

// Reads the client record directly instead of mData, so the static logs work without an
// initialised proxy. With no record the player fields fall back to 0 and the log is still built.
// The ordered JSON type keeps insertion order, which puts these fields ahead of those a log adds.
Json PlayerAnalysisProxy::CreateBaseData(const std::string& logType)
{
    const auto& record = ClientDataManager::Instance().SimpleData;
    Json data = Json::object();
    data["Uid"] = record ? record->Uid : 0u;
    data["cash"] = record ? record->Gem : uint64_t{0};
    data["gold"] = 0;
    data["level"] = record ? record->CharLevel : 0u;
    data["rtime"] = ClientDataManager::Instance().ctime;
    data["logType"] = logType;
    data["v"] = DynConfig::GetVersionPlatformChannel();
    return data;
}

// The two lists are matched by position and ids decides the length. For ids {5, 0, 7} and counts
// {2, 9}, 5 is written with 2, the 0 is skipped together with its 9, and 7 gets a default Decimal
// because index 2 lies past the counts. Counts beyond the last id are ignored.
std::string PlayerAnalysisProxy::AssembleItemList(const std::vector<int>& ids, const std::vector<Decimal>& counts)
{
    std::string text;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (ids[i] == 0) continue;
        text += std::to_string(ids[i]);
        text += ':';
        text += StringUtil::FormatNumberToString(i < counts.size() ? counts[i] : Decimal());
        text += '|';
    }
    return text;
}

void PlayerAnalysisProxy::Send(const Json& data)
{
    NetSender::SendToServer(NetSender::OpName::SYSLOG, data, nullptr, nullptr);
}

void PlayerAnalysisProxy::Init()
{
    mData = ClientDataManager::Instance().SimpleData;
    const std::string prev = PlayerKVProxy::CurrentGet(kPrevTime);
    // Without a stored flush time the 300 s window starts now. OnTick is what writes this key, so
    // it stays empty until the first flush.
    mPrevTime = prev.empty() ? DateTimeUtil::GetTimeNow() : CastUtil::ParseDouble(prev, DateTimeUtil::GetTimeNow());
    mMixCacheDic = LogicUtil::StringToDictionary(PlayerKVProxy::CurrentGet(kMixCache));
    mBuyGunCacheDic = LogicUtil::StringToDictionary(PlayerKVProxy::CurrentGet(kBuyCache));
    // Costs are Decimals, so this dictionary needs explicit key and value converters, unlike the
    // two count dictionaries.
    mBuyGunCostDic = LogicUtil::StringToDictionary<uint32_t, Decimal>(
        PlayerKVProxy::CurrentGet(kBuyCost), [](std::string_view t) { return LogicUtil::StringToUint(t); },
        [](std::string_view t) { return LogicUtil::StringToDecimal(t); });
    const std::string gold = PlayerKVProxy::CurrentGet(kGoldOutput);
    mGoldOutput = gold.empty() ? Decimal() : LogicUtil::StringToDecimal(gold);
    // Registration comes after the caches are restored; an event handled earlier would have its
    // change overwritten by the stored values.
    EventManger& bus = EventManger::Instance();
    bus.Register(EventName::EVENT_GAME_PREV_ENTER_HALL, EventFunc(this, &PlayerAnalysisProxy::OnPrevEnterHall));
    bus.Register(EventName::EVENT_MIX_GUN, EventFunc(this, &PlayerAnalysisProxy::OnMixGun));
    bus.Register(EventName::EVENT_BUY_A_GUN, EventFunc(this, &PlayerAnalysisProxy::OnBuyGun));
    bus.Register(EventName::EVENT_ROLE_OUTPUT, EventFunc(this, &PlayerAnalysisProxy::OnRoleOutput));
    mRegistered = true;
}

// Ends the timers before the handlers and may run without a prior Init or twice, since each step
// checks its own state. The caches need no saving here because the handlers store them on every
// change.
void PlayerAnalysisProxy::Uninit()
{
    if (TimerManager* timers = TimerManager::Instance()) {
        // The first timer's callback holds a raw this, so it has to be cancelled before the proxy
        // goes away. The manager can already be gone, hence the direct Cancel calls on the timers
        // below.
        if (mTimer) timers->CancelTimer(mTimer);
        if (mFennickTimer) timers->CancelTimer(mFennickTimer);
    }
    if (mTimer) mTimer->Cancel();
    if (mFennickTimer) mFennickTimer->Cancel();
    mTimer.reset();
    mFennickTimer.reset();
    // The flag keeps the event bus untouched when Init never registered. The four pairs must
    // mirror those in Init; a handler added there needs its counterpart here.
    if (mRegistered) {
        EventManger& bus = EventManger::Instance();
        bus.Unregister(EventName::EVENT_GAME_PREV_ENTER_HALL, EventFunc(this, &PlayerAnalysisProxy::OnPrevEnterHall));
        bus.Unregister(EventName::EVENT_MIX_GUN, EventFunc(this, &PlayerAnalysisProxy::OnMixGun));
        bus.Unregister(EventName::EVENT_BUY_A_GUN, EventFunc(this, &PlayerAnalysisProxy::OnBuyGun));
        bus.Unregister(EventName::EVENT_ROLE_OUTPUT, EventFunc(this, &PlayerAnalysisProxy::OnRoleOutput));
        mRegistered = false;
    }
    mData.reset();
}

// Runs on every hall entry. The direct OnTick flushes amounts left from an earlier run if their
// window is already over, rather than waiting a full timer period.
void PlayerAnalysisProxy::OnPrevEnterHall(const engine::Args&)
{
    OnTick();
    if (TimerManager* timers = TimerManager::Instance()) {
        // The null checks keep repeated hall entries from starting a second timer.
        if (!mTimer) {
            mTimer = timers->Register(
                static_cast<float>(AnalysisDuration), [this] { OnTick(); }, {}, true, false);
        }
        // The period is the same constant that Fennick declares as the seconds added per tick, so
        // changing one without the other would skew the play total. The callback looks up the
        // player when it fires and reports level 0 if there is none.
        if (!mFennickTimer) {
            mFennickTimer = timers->Register(
                static_cast<float>(Fennick::GameTimeDuration),
                [] {
                    PlayerBaseProxy* base = Base();
                    Fennick::TriggerGameTime(base ? static_cast<int>(base->Level()) : 0);
                },
                {}, true, false);
        }
    }
    CheckFirstLogin();
}

// Writes all caches together, which OnTick uses to store their emptied state after a flush. The
// flush time is not included; OnTick stores that itself.
void PlayerAnalysisProxy::SaveCaches()
{
    PlayerKVProxy::CurrentSet(kMixCache, LogicUtil::DictionaryToString(mMixCacheDic));
    PlayerKVProxy::CurrentSet(kBuyCache, LogicUtil::DictionaryToString(mBuyGunCacheDic));
    PlayerKVProxy::CurrentSet(kBuyCost, LogicUtil::DictionaryToString(mBuyGunCostDic));
    PlayerKVProxy::CurrentSet(kGoldOutput, mGoldOutput.ToString());
}

// Argument 0 is the gun id. A gun not yet in the cache starts from 0, so its first merge stores 1.
void PlayerAnalysisProxy::OnMixGun(const engine::Args& args)
{
    const uint32_t gun = engine::ArgUInt(args, 0);
    const uint32_t* count = OrderedDictionaryFind(mMixCacheDic, gun);
    OrderedDictionarySet(mMixCacheDic, gun, (count ? *count : 0u) + 1u);
    PlayerKVProxy::CurrentSet(kMixCache, LogicUtil::DictionaryToString(mMixCacheDic));
}

// Arguments are gun id, currency id and cost. Purchases are counted per gun but costs are summed
// per currency: buying gun 3 for 100 and again for 150 in currency 1 leaves 3→2 in the counts and
// 1→250 in the costs.
void PlayerAnalysisProxy::OnBuyGun(const engine::Args& args)
{
    const uint32_t gun = engine::ArgUInt(args, 0);
    const uint32_t currency = static_cast<uint32_t>(engine::ArgInt(args, 1));
    const Decimal cost = engine::ArgDecimal(args, 2);
    const uint32_t* count = OrderedDictionaryFind(mBuyGunCacheDic, gun);
    OrderedDictionarySet(mBuyGunCacheDic, gun, (count ? *count : 0u) + 1u);
    const Decimal* spent = OrderedDictionaryFind(mBuyGunCostDic, currency);
    OrderedDictionarySet(mBuyGunCostDic, currency, LogicUtil::DecimalAdd(spent ? *spent : Decimal(), cost));
    PlayerKVProxy::CurrentSet(kBuyCache, LogicUtil::DictionaryToString(mBuyGunCacheDic));
    PlayerKVProxy::CurrentSet(kBuyCost, LogicUtil::DictionaryToString(mBuyGunCostDic));
}

// The amount is argument 1, not argument 0.
void PlayerAnalysisProxy::OnRoleOutput(const engine::Args& args)
{
    mGoldOutput = LogicUtil::DecimalAdd(mGoldOutput, engine::ArgDecimal(args, 1));
    PlayerKVProxy::CurrentSet(kGoldOutput, mGoldOutput.ToString());
}

void PlayerAnalysisProxy::OnTick()
{
    const double now = DateTimeUtil::GetTimeNow();
    // Both the timer and hall entry call this, so the elapsed time decides. With a last flush at
    // 1000, a call at 1290 returns and one at 1300 goes on, as exactly 300 s is enough.
    if (static_cast<double>(AnalysisDuration) > now - mPrevTime) return;
    // The new window starts here even if every cache turns out to be empty.
    mPrevTime = now;
    PlayerKVProxy::CurrentSet(kPrevTime, engine::DoubleToString(mPrevTime));
    if (!mMixCacheDic.empty()) {
        std::vector<int> ids;
        std::vector<Decimal> counts;
        for (const auto& [gun, n] : mMixCacheDic) {
            ids.push_back(static_cast<int>(gun));
            counts.emplace_back(n);
        }
        SendLog(AnalysisName::Compose, [&](Json& d) { d["count"] = AssembleItemList(ids, counts); });
    }
    // Testing the gun counts alone is enough, because OnBuyGun fills counts and costs together.
    if (!mBuyGunCacheDic.empty()) {
        std::vector<int> ids, costIds;
        std::vector<Decimal> counts, costs;
        for (const auto& [gun, n] : mBuyGunCacheDic) {
            ids.push_back(static_cast<int>(gun));
            counts.emplace_back(n);
        }
        for (const auto& [currency, total] : mBuyGunCostDic) {
            costIds.push_back(static_cast<int>(currency));
            costs.push_back(total);
        }
        SendLog(AnalysisName::Shop, [&](Json& d) {
            d["output"] = AssembleItemList(ids, counts);
            d["input"] = AssembleItemList(costIds, costs);
            // 1 marks gun purchases; AnalysisShop writes 2 for privileges.
            d["isPrivilege"] = 1;
        });
    }
    // Gold output is reported twice: to the server as an item list and to Fennick as a double,
    // together with the gold the player now holds (0 without a base proxy).
    if (mGoldOutput > Decimal()) {
        SendLog(AnalysisName::CoinAdd, [&](Json& d) { d["output"] = AssembleItemList({Gold()}, {mGoldOutput}); });
        PlayerBaseProxy* base = Base();
        Fennick::TriggerGetCoins(Fennick::CoinType::Gold, mGoldOutput.ToDouble(), Fennick::AddCoinMethod::GunOutput,
                                 base ? base->Gold().ToDouble() : 0.0);
    }
    // Clearing comes after the logs, which read these caches, and before SaveCaches, so that a
    // restart does not load and send the same amounts again.
    mMixCacheDic.clear();
    mBuyGunCacheDic.clear();
    mBuyGunCostDic.clear();
    mGoldOutput = Decimal();
    SaveCaches();
    // Called on every flush, even when no log was due.
    ServerDB::SendMix();
}

// Called after OnTick on each hall entry; the stored time of the last login log limits it to one
// per day.
void PlayerAnalysisProxy::CheckFirstLogin()
{
    const std::string last = PlayerKVProxy::CurrentGet(kDayLogin);
    // Stored text that cannot be parsed falls back to time 0, which is not today, so the log goes
    // out and the entry is rewritten.
    if (!last.empty() && DateTimeUtil::GetIsSameDay(DateTimeUtil::GetDateTime(CastUtil::ParseDouble(last, 0.0)))) {
        return;
    }
    // The day is marked before the log is built, and also when no base proxy exists and the
    // amounts are default Decimals.
    PlayerKVProxy::CurrentSet(kDayLogin, engine::DoubleToString(DateTimeUtil::GetTimeNow()));
    PlayerBaseProxy* base = Base();
    const Decimal gold = base ? base->Gold() : Decimal();
    const Decimal diamond = base ? Decimal(base->Diamond()) : Decimal();
    const Decimal exp = base ? base->Exp() : Decimal();
    SendLog(AnalysisName::DayLogin, [&](Json& d) {
        d["userinfo"] = AssembleItemList({Gold(), Diamond(), kExpItemId}, {gold, diamond, exp});
    });
}

void PlayerAnalysisProxy::AnalysisInstall()
{
    SendLog(AnalysisName::Install, [](Json& d) { d["channel"] = "toutiao"; });
}

// Being static, it takes the name from the client record rather than from mData. The os and model
// texts come from SystemInfo and are fixed values in headless mode.
void PlayerAnalysisProxy::AnalysisLogin()
{
    const auto& record = ClientDataManager::Instance().SimpleData;
    SendLog(AnalysisName::Login, [&](Json& d) {
        d["os"] = SystemInfo::operatingSystem();
        d["nickName"] = record ? record->CharName : std::string();
        d["osVersion"] = "";
        d["brand"] = "";
        d["model"] = SystemInfo::deviceModel();
        d["width"] = engine::Screen::width();
        d["height"] = engine::Screen::height();
    });
}

// Sends two logs per step: one with the caller's guide type and step, then one with the player's
// own GuideStep, which need not match the argument. The second reports 0 when mData is null, as
// before Init or after Uninit.
void PlayerAnalysisProxy::AnalysisTutorialStep(int guideType, int step)
{
    SendLog(AnalysisName::TutorialTypeAndStep, [&](Json& d) {
        d["type"] = guideType;
        d["stepid"] = step;
    });
    SendLog(AnalysisName::TutorialStep, [&](Json& d) { d["stepid"] = mData ? mData->GuideStep : 0; });
}

// The level argument stays out of the log; the level sent is the one CreateBaseData reads from the
// client record.
void PlayerAnalysisProxy::AnalysisLevelUp(int, bool isDouble, const std::vector<int>& ids,
                                          const std::vector<Decimal>& counts)
{
    SendLog(AnalysisName::LevelUp, [&](Json& d) {
        d["isDouble"] = Bit(isDouble);
        d["output"] = AssembleItemList(ids, counts);
    });
}

void PlayerAnalysisProxy::AnalysisSign(int day, bool isDouble, int itemId, const Decimal& count)
{
    SendLog(AnalysisName::Sign, [&](Json& d) {
        d["day"] = day;
        d["isDouble"] = Bit(isDouble);
        d["output"] = AssembleItemList({itemId}, {count});
    });
}

// Gems are listed as input just for a paid draw; otherwise the gems argument is ignored.
void PlayerAnalysisProxy::AnalysisLuckyDraw(bool isUseGem, const Decimal& gems, int outputId, const Decimal& count)
{
    SendLog(AnalysisName::LuckyDraw, [&](Json& d) {
        d["usegem"] = Bit(isUseGem);
        d["input"] = isUseGem ? AssembleItemList({Diamond()}, {gems}) : std::string();
        d["output"] = AssembleItemList({outputId}, {count});
    });
}

void PlayerAnalysisProxy::AnalysisShop(const std::vector<int>& ids, const std::vector<Decimal>& counts, bool isPrivilege,
                                       const std::vector<int>& costIds, const std::vector<Decimal>& costCounts)
{
    SendLog(AnalysisName::Shop, [&](Json& d) {
        d["output"] = AssembleItemList(ids, counts);
        d["input"] = AssembleItemList(costIds, costCounts);
        // Written as 2 or 1 rather than through Bit, to match the value the gun flush in OnTick
        // sends under the same log type.
        d["isPrivilege"] = isPrivilege ? 2 : 1;
    });
}

void PlayerAnalysisProxy::AnalysisUnlockGun(const std::vector<int>& ids, const std::vector<Decimal>& counts)
{
    SendLog(AnalysisName::UnlockGun, [&](Json& d) { d["output"] = AssembleItemList(ids, counts); });
}

// Carries the same fields as AnalysisShowVideo, so the log type alone tells the two apart.
void PlayerAnalysisProxy::AnalysisWatchVideo(EVideoType type)
{
    SendLog(AnalysisName::WatchVideo, [&](Json& d) {
        d["type"] = static_cast<int>(type);
        d["version"] = DynConfig::GetPlatformVersion();
    });
}

void PlayerAnalysisProxy::AnalysisShowVideo(EVideoType type)
{
    SendLog(AnalysisName::ShowVideo, [&](Json& d) {
        d["type"] = static_cast<int>(type);
        d["version"] = DynConfig::GetPlatformVersion();
    });
}

void PlayerAnalysisProxy::AnalysisAirBorne(bool isUseGem, KongTouSupplyType type)
{
    SendLog(AnalysisName::AirBorne, [&](Json& d) {
        d["usegem"] = Bit(isUseGem);
        d["type"] = static_cast<int>(type);
    });
}

// A paid item id above 0 counts as using gems. With id 0, usegem is 0 and the input list comes out
// empty, since AssembleItemList skips that id.
void PlayerAnalysisProxy::AnalysisSpeedUp(int payItemId, const Decimal& payCount)
{
    SendLog(AnalysisName::SpeedUp, [&](Json& d) {
        d["usegem"] = Bit(payItemId > 0);
        d["speedupid"] = AppConst::SpeedUpId;
        d["input"] = AssembleItemList({payItemId}, {payCount});
    });
}

void PlayerAnalysisProxy::AnalysisShopFreeGold(const Decimal& gold)
{
    SendLog(AnalysisName::ShopFreeGold, [&](Json& d) { d["output"] = AssembleItemList({Gold()}, {gold}); });
}

void PlayerAnalysisProxy::AnalysisShopFreeUpGun()
{
    SendPlain(AnalysisName::ShopFreeUpGun);
}

void PlayerAnalysisProxy::AnalysisShopFreeGun()
{
    SendPlain(AnalysisName::ShopFreeGun);
}

void PlayerAnalysisProxy::AnalysisBattleStart(int stage)
{
    SendLog(AnalysisName::BattleStart, [&](Json& d) { d["stage"] = stage; });
}

void PlayerAnalysisProxy::AnalysisBattleRevive(int stage)
{
    SendLog(AnalysisName::BattleRevive, [&](Json& d) { d["stage"] = stage; });
}

// Time and rewards are passed on as given; isDouble is a mark and does not multiply the counts.
void PlayerAnalysisProxy::AnalysisBattleSettle(int stage, bool isWin, bool isDouble, int spendTime,
                                               const std::vector<int>& ids, const std::vector<Decimal>& counts)
{
    SendLog(AnalysisName::BattleSettle, [&](Json& d) {
        d["stage"] = stage;
        d["isWin"] = Bit(isWin);
        d["isDouble"] = Bit(isDouble);
        d["output"] = AssembleItemList(ids, counts);
        d["spendTime"] = spendTime;
    });
}

void PlayerAnalysisProxy::AnalysisBattleExit(int stage)
{
    SendLog(AnalysisName::BattleExit, [&](Json& d) { d["stage"] = stage; });
}

void PlayerAnalysisProxy::AnalysisChallengeStart()
{
    SendPlain(AnalysisName::ChallengeStart);
}

void PlayerAnalysisProxy::AnalysisChallengeRevive()
{
    SendPlain(AnalysisName::ChallengeRevive);
}

void PlayerAnalysisProxy::AnalysisChallengeSettle(bool isWin, bool isDouble, int score, const std::vector<int>& ids,
                                                  const std::vector<Decimal>& counts)
{
    SendLog(AnalysisName::ChallengeSettle, [&](Json& d) {
        d["isWin"] = Bit(isWin);
        d["isDouble"] = Bit(isDouble);
        d["output"] = AssembleItemList(ids, counts);
        d["score"] = score;
    });
}

void PlayerAnalysisProxy::AnalysisOfflineReward(const Decimal& gold)
{
    SendLog(AnalysisName::OfflineReward, [&](Json& d) { d["output"] = AssembleItemList({Gold()}, {gold}); });
}

// Differs from AnalysisOfflineReward by log type alone. The gold is sent unchanged, so the caller
// passes the amount it wants reported.
void PlayerAnalysisProxy::AnalysisOfflineRewardDouble(const Decimal& gold)
{
    SendLog(AnalysisName::OfflineRewardDouble, [&](Json& d) { d["output"] = AssembleItemList({Gold()}, {gold}); });
}

// Output comes before input in the parameters. Both are Decimals, so swapped arguments would
// compile and report gold as diamonds.
void PlayerAnalysisProxy::AnalysisTimeProp(const Decimal& output, const Decimal& input)
{
    SendLog(AnalysisName::TimeProp, [&](Json& d) {
        d["input"] = AssembleItemList({Diamond()}, {input});
        d["output"] = AssembleItemList({Gold()}, {output});
    });
}

// The reward is always listed under the diamond id, as in AnalysisAchievement; a reward in another
// currency would need its own id passed in.
void PlayerAnalysisProxy::AnalysisTask(int taskId, const Decimal& output)
{
    SendLog(AnalysisName::Task, [&](Json& d) {
        d["id"] = taskId;
        d["output"] = AssembleItemList({Diamond()}, {output});
    });
}

void PlayerAnalysisProxy::AnalysisAchievement(int taskId, const Decimal& output)
{
    SendLog(AnalysisName::Achievement, [&](Json& d) {
        d["id"] = taskId;
        d["output"] = AssembleItemList({Diamond()}, {output});
    });
}

void PlayerAnalysisProxy::AnalysisForceWatchOnce()
{
    SendPlain(AnalysisName::ForceWatchOnce);
}

void PlayerAnalysisProxy::AnalysisEnterMountingsView()
{
    SendPlain(AnalysisName::EnterMountingsView);
}
