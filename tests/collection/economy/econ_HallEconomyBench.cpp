// The hall economy per frame: twelve producing slots on the headless host, every tick credited to
// the wallet as the hall's board does, with supply offers coming one after the other on the hall's
// flying box, the five-fold output and a speed-up running on the boost strip, and an output
// privilege bought. The top bar's rate, read when the bag changes
// rather than every frame, is measured on its own.

#include "tests/support/HeadlessGame.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "collection/CollectionModule.h"
#include "collection/board/HallAdditionView.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/economy/PlayerSpeedUpProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "collection/board/SupplyFlyBox.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/data/DateTime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "app/startup/StartupTypes.h"
#include "tests/support/BuildPaths.h"

namespace {

class HallEconomy {
public:
    HallEconomy() : mGame("econ_bench", NoonLocal())
    {
        // Offers follow each other half a second apart, so nearly every frame has one flying.
        mSupplyWait[0] = AppConst::SupplyIntervalMin;
        mSupplyWait[1] = AppConst::SupplyIntervalMax;
        AppConst::SupplyIntervalMin = AppConst::SupplyIntervalMax = 0.5f;
        InstallTables();

        PlayerSimpleData& rec = gametest::HeadlessGame::NewPlayer();
        rec.GuideStep = 4;
        std::string bag;
        for (int i = 0; i < 12; ++i) {
            if (i > 0) bag += '|';
            bag += std::to_string(i) + "," + std::to_string(i + 3) + "," + std::to_string(i * 0.37) + ",True";
        }
        rec.BagItemsStr = bag;
        rec.MyGunMaxLevel = 14;
        rec.CurEquipId = 14;
        gametest::HeadlessGame::StartPlayer();
        EventManger::Instance().Trigger(EventName::EVENT_GAME_ENTER_HALL);
        // The board credits every tick while the hall is shown.
        EventManger::Instance().Register(EventName::EVENT_ROLE_OUTPUT,
                                         EventFunc::Keyed(this, 0, [this](const engine::Args& a) {
                                             ++mTicks;
                                             GameDB::Instance().PlayerBaseProxy->AddGold(engine::ArgDecimal(a, 1), false);
                                         }));
        StartNeighbours();
        ShowWidgets();
        for (int i = 0; i < 120; ++i) host().Step();  // past the first ticks of every slot
        mTicks = 0;
    }

    ~HallEconomy()
    {
        for (engine::GameObject* object : mWidgets) engine::Object::DestroyImmediate(object);
        AppConst::SupplyIntervalMin = mSupplyWait[0];
        AppConst::SupplyIntervalMax = mSupplyWait[1];
    }

    /// One frame of the hall: the slots' timers and ticks, each tick credited. Every ten seconds
    /// of game time the boosts are topped up, so a long run never sees them end.
    void Frame()
    {
        host().Step();
        if (++mFrames % 600 == 0) {
            PlayerSimpleData& rec = *ClientDataManager::Instance().SimpleData;
            rec.SpeedUpRemainingSecond = static_cast<double>(AppConst::SpeedUpMaxTime);
            rec.SupplyOutputSecond = static_cast<double>(AppConst::SupplyOutputDuration);
        }
    }

    /// The supply offer is flying, the output boost, the speed-up and the privilege's bonus are on.
    bool NeighboursRunning() const
    {
        GameDB& db = GameDB::Instance();
        return mBox && mStrip && mBox->gameObject()->activeSelf() && db.PlayerSupplyProxy->IsCanShowSupply() &&
               db.PlayerSupplyProxy->IsInSupplyOutput(0.0) && db.PlayerSpeedUpProxy->IsInSpeedUp(2.5) &&
               db.PlayerPrivilegeProxy->CurOutputUpValue() > 0.0f;
    }

    /// Slot ticks per second of game time so far (twelve slots sped up: 4.8).
    double TicksPerSecond() const
    {
        return mFrames > 0 ? static_cast<double>(mTicks) * 60.0 / static_cast<double>(mFrames) : 0.0;
    }

    int ProducingSlots() const
    {
        int count = 0;
        for (const auto& item : GameDB::Instance().PlayerMixProxy->BagItems()) count += item->IsTick() ? 1 : 0;
        return count;
    }

private:
    /// Noon of a March day on the host's UTC+8 clock.
    static engine::HeadlessOptions NoonLocal()
    {
        engine::HeadlessOptions options;
        options.startUtcTicks = engine::DateTime(2024, 3, 10, 4, 0, 0).Ticks();
        return options;
    }

    engine::HeadlessHost& host() { return mGame.host(); }

    static void InstallTables()
    {
        auto weapons = std::make_shared<Configs::CfgWeapon>();
        for (int g = 1; g <= 40; ++g) {
            Configs::WeaponData row;
            row.id = g;
            row.goldCost = engine::Decimal(100 * g * g);
            row.offline = engine::Decimal(4 * g * g);
            row.experience = engine::Decimal(2 * g);
            row.diamondCost = 10 * g;
            weapons->Add(std::to_string(g), row);
        }
        GameConfigManager::Instance().CfgWeapon = weapons;
        auto levels = std::make_shared<Configs::CfgPlayerLevel>();
        Configs::PlayerLevelData level;
        level.id = 1;
        level.nextLevelExp = engine::Decimal(1000000);
        level.posCnt = 12;
        level.privilegeLevel = {101};
        levels->Add("1", level);
        GameConfigManager::Instance().CfgPlayerLevel = levels;
        auto privileges = std::make_shared<Configs::CfgPrivilege>();
        Configs::PrivilegeData rung;
        rung.id = 101;
        rung.privilegeType = 1;
        rung.currencyTpye = 0;
        rung.expenses = engine::Decimal(1000);
        rung.proportion = 0.2f;
        privileges->Add("101", rung);
        GameConfigManager::Instance().CfgPrivilege = privileges;
    }

    /// The hall's flying supply box and boost strip, from their shipped templates.
    void ShowWidgets()
    {
        RegisterStartupTypes();
        RegisterCollectionTypes();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
        if (auto* box = Make<SupplyFlyBox>("Builds/Hall/SupplyFlyBox")) {
            box->Initialize();
            box->Show();
            mBox = box;
        }
        if (auto* strip = Make<HallAdditionView>("Builds/Hall/HallAdditionView")) {
            strip->Show();
            mStrip = strip;
        }
    }

    template <class T>
    T* Make(const char* path)
    {
        auto tpl = engine::Resources::Load<engine::Template>(path);
        if (!tpl) return nullptr;
        engine::GameObject* object = engine::Instantiate(*tpl);
        mWidgets.push_back(object);
        return object->GetComponent<T>();
    }

    /// The supply, the speed-up and the privilege running in the hall: the output privilege
    /// bought, the speed-up stock full, a five-fold output boost taken; the first offer flies
    /// once its half-second wait has passed.
    void StartNeighbours()
    {
        GameDB& db = GameDB::Instance();
        db.PlayerPrivilegeProxy->BuyPrivilege(101);
        db.PlayerSpeedUpProxy->HandlePushTime(10, true, false);
        db.PlayerSupplyProxy->SupplyOutput();
    }

    gametest::HeadlessGame mGame;
    float mSupplyWait[2] = {};
    std::vector<engine::GameObject*> mWidgets;
    SupplyFlyBox* mBox = nullptr;
    HallAdditionView* mStrip = nullptr;
    long long mFrames = 0;
    long long mTicks = 0;
};

void BM_HallEconomyFrame(benchmark::State& state)
{
    HallEconomy hall;
    if (hall.ProducingSlots() != 12) state.SkipWithError("not every slot produces");
    if (!hall.NeighboursRunning()) state.SkipWithError("the supply, speed-up or privilege is not running");
    for (auto _ : state) hall.Frame();
    state.counters["slots"] = hall.ProducingSlots();
    state.counters["boosts"] = hall.NeighboursRunning() ? 1 : 0;
    state.counters["ticks/s"] = hall.TicksPerSecond();
}
BENCHMARK(BM_HallEconomyFrame)->Unit(benchmark::kMicrosecond);

// The top bar's rate: every slot's output through the item rules.
void BM_HallEconomyRate(benchmark::State& state)
{
    HallEconomy hall;
    for (auto _ : state) benchmark::DoNotOptimize(GameDB::Instance().PlayerMixProxy->GetAverageOutputWithTotalUp());
}
BENCHMARK(BM_HallEconomyRate)->Unit(benchmark::kMicrosecond);

}  // namespace
