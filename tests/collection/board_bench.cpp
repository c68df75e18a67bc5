// A hall frame on the null backend: the booted game on its hall with the top bar, twelve
// producing slots on the merge board, three merge animations kept running, a 20-icon reward fly
// and a message box open over it all. Target: under 0.25 ms of CPU per frame.

#include <benchmark/benchmark.h>

#include <memory>

#include "tests/support/GameWorld.h"

#include "collection/BagItem.h"
#include "collection/GunBagView.h"
#include "collection/GunMixTempView.h"
#include "collection/HallWin.h"
#include "collection/PlayerGuideProxy.h"
#include "collection/PlayerMixProxy.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/Log.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/windows/MessageCloseWin.h"

namespace {

class HallBoard {
public:
    HallBoard()
    {
        gametest::WorldOptions options;
        options.startPeer = false;
        mWorld = std::make_unique<gametest::GameWorld>(options);
        mBooted = mWorld->BootToHall();
        if (!mBooted) return;
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        ClientDataManager::Instance().SimpleData->GuideStep = 5;
        GameDB::Instance().PlayerGuideProxy->RestoreTarget();
        mBoard = PanelManager::Instance()->GetWindow<HallWin>()->mUIResView()->GunBag.Get();
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        for (int i = 0; i < GunBagView::kCellCount; ++i) {
            BagItem* item = mix.GetBagByIndex(i);
            item->IsUnlock = true;
            item->Birth(static_cast<uint32_t>(1 + i / 2));
            item->BeginOutput(false);
        }
        mBoard->RefreAllData();
        mBoard->UpdateGridGroup();
        UITools::ShowMsgClose("MsgQuit", nullptr, nullptr);
        mWorld->RunFrames(30);
    }

    bool Ready() const { return mBooted && mBoard; }

    /// Keeps three merges and one reward fly going, then runs one frame.
    void Frame()
    {
        PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
        for (int pair = 0; pair < 3; ++pair) {
            GunMixTempView* overlay = mPairOverlay[pair].Get();
            if (overlay && overlay->IsPlayAni()) continue;
            BagItem* a = mix.GetBagByIndex(2 * pair);
            BagItem* b = mix.GetBagByIndex(2 * pair + 1);
            if (b->GunId() >= 30) {
                b->Birth(1);
                b->BeginOutput(false);
                a->Birth(1);
                a->BeginOutput(false);
            }
            mBoard->MixSameGun(2 * pair, 2 * pair + 1);
            mPairOverlay[pair] = mBoard->MixTempViews().back();
            // The merged-away slot gets the new level at once, so all twelve keep producing.
            a->Birth(b->GunId());
            a->BeginOutput(false);
            mBoard->RefreshItem(2 * pair);
        }
        if (!mFlying) {
            mFlying = true;
            LogicUtil::PlayFlyEffect(CurrentType{}, engine::Decimal(1000), glm::vec3(0.0f), [this] { mFlying = false; });
        }
        mWorld->RunFrames(1);
    }

    int Producing() const
    {
        int n = 0;
        for (const auto& item : GameDB::Instance().PlayerMixProxy->BagItems()) n += item->IsTick() ? 1 : 0;
        return n;
    }

private:
    std::unique_ptr<gametest::GameWorld> mWorld;
    GunBagView* mBoard = nullptr;
    bool mBooted = false;
    bool mFlying = false;
    engine::Ref<GunMixTempView> mPairOverlay[3];
};

void BM_HallBoardFrame(benchmark::State& state)
{
    HallBoard hall;
    if (!hall.Ready()) {
        state.SkipWithError("the hall did not boot");
        return;
    }
    for (auto _ : state) hall.Frame();
    state.counters["producing"] = hall.Producing();
}
BENCHMARK(BM_HallBoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
