// Speed of the battle window in the booted game.
//
// BM_GunFrameUnderBattleView_Null / _GL: the gun benchmark's frame (tests/battle/weapon/weapon_BattleFrameBench.cpp)
// with the battle view over it: a challenge opened by the battle window on the shipped world, its
// clock held so that it never ends, the equipped gun held down by a finger on the headless pointer
// that drags the aim onto the next live target (the gun fires by itself), a target broken every 20
// frames besides, 30 ray casts a frame in all, and the battle view holding 10 kill words and 5 gold
// amounts in flight (its own kill words and gold first, pooled flies on its own parents to make up
// the rest). The renderer draws every frame at 640 x 1200: on the null backend (target under
// 0.5 ms CPU a frame) and on offscreen GL (tracked target 6 ms wall, waiting for the GPU each
// frame). Time is wall time; "mainCpu_ms" is the main thread's CPU time per frame (the software GL
// driver fills tiles on worker threads of its own, which "processCpu_ms" of the GL variant adds).
// The battle is kept from one call to the next and warmed up once for 60 frames, so that the GL
// variant runs as many frames as the minimum time allows and ctest's short run stays short.
//
// BM_SuccessCloseToHall: the success window's close to the hall shown again, the scene reloaded on
// the way (target under 250 ms CPU).

#include "tests/battle/support/GunFrame.h"
#include "tests/support/BenchScreen.h"
#include "tests/support/FillCounters.h"
#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "battle/modes/BattleGoldFly.h"
#include "battle/modes/BattleWordFly.h"
#include "battle/modes/GameModeImp.h"
#include "battle/scene/SceneControl.h"
#include "battle/windows/BattleWin.h"
#include "data/player/ClientDataManager.h"
#include "data/player/ItemType.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/ui/PanelManager.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::WindowShown;
using gametest::BenchScreen;
using gametest::Draw;

constexpr int kWords = 10, kGolds = 5;

double CpuMs()
{
    return gametest::ThreadCpuSeconds() * 1000.0;
}

void BootIntoStage(gametest::GameWorld& world)
{
    world.BootToHall();
    world.FinishFirstRunGuide();
    ClientDataManager::Instance().SimpleData->Stage = 2;
    world.Tap("Hall/BattleButton");
    world.RunFrames(60);
}

/// Counts the kills of the battle and the words and amounts the battle window flew for them.
struct KillCount {
    KillCount()
    {
        EventManger::Instance().Register(GameEvent::TARGET_DESTROY,
                                         EventFunc::Keyed(&tag, 0, [this](const engine::Args&) { ++kills; }));
    }
    ~KillCount()
    {
        if (EventManger::HasInstance())
            EventManger::Instance().Unregister(GameEvent::TARGET_DESTROY, EventFunc::Keyed(&tag, 0, {}));
    }
    int64_t kills = 0;
    int tag = 0;
};

/// A challenge opened by the battle window on the 640 x 1200 bench screen, the finger down on the
/// gun and 60 frames warmed up; kept from one call of a benchmark to the next.
class HudBattle {
public:
    explicit HudBattle(Draw draw) : screen(draw)
    {
        if (!screen.BootToHall()) return;
        gametest::GameWorld& world = screen.world();
        world.FinishFirstRunGuide();
        ClientDataManager::Instance().SimpleData->Stage = 10;
        PlayerKVProxy::CurrentSet("CN", "1");
        PanelManager::Instance()->GetWindowByName("HallWin")->Hide();
        BattleWin::ShowBattle(GamePlayType::Challenge, GameModeType::Challenge);
        if (!world.RunUntil([] { return gametest::ScriptedPlayer::InBattle(); }, 120, "the challenge")) {
            screen.Fail("the challenge did not open");
            return;
        }
        BattleBhvr* view = PanelManager::Instance()->GetWindow<BattleWin>()->mUIResView();
        if (!view || !view->FlyWordObjParent || !view->FlyGoldParent) {
            screen.Fail("no battle view");
            return;
        }
        words = view->FlyWordObjParent->transform();
        golds = view->FlyGoldParent->transform();
        if (!screen.StartDrawing()) return;
        gun = dynamic_cast<WeaponBase*>(SceneControl::instance()->currentWeaponBehaviour());
        if (!gun) {
            screen.Fail("no gun in the hand");
            return;
        }
        frame = std::make_unique<battle_test::GunFrame>(world.host(), *gun, BenchScreen::kWidth, BenchScreen::kHeight);
        frame->Press();
        HoldClock();
        world.host().Step();
        // Warm up first: the first frames upload textures and compile the GL programs.
        screen.WarmUp(60, [this] { Frame(); });
    }
    ~HudBattle()
    {
        if (frame) frame->Release();
    }

    /// One frame of the battle: its clock held, a target broken every 20 frames besides the gun's
    /// own kills, the flies topped up, the finger dragging the sight onto the body of the next
    /// live target.
    void Frame()
    {
        HoldClock();
        frame->Break();
        TopUpFlies(frame->frames);
        HitTarget* aimAt = frame->targets.Live();
        engine::GameObject* body = aimAt ? aimAt->hitTarget.Get() : nullptr;
        frame->Step(body ? body->transform() : nullptr);
        screen.Finish();
    }

    /// The challenge's clock stands, so the battle lasts however long the benchmark runs (every
    /// sub-level's begin starts it again).
    void HoldClock()
    {
        if (!mode.Get()) mode = engine::Ref<GameModeImp>(engine::GameObject::FindObjectOfType<GameModeImp>());
        if (GameModeImp* m = mode.Get()) m->isGameTiming = false;
    }

    /// Tops the view's flies up to 10 words and 5 amounts from the window's own pools.
    void TopUpFlies(int n)
    {
        ObjectPoolManager* pools = ObjectPoolManager::Instance();
        for (int i = Active(words); i < kWords; ++i) {
            engine::GameObject* go = pools->Get(BattleWin::PoolNameWord);
            auto* w = go ? go->GetComponent<BattleWordFly>() : nullptr;
            if (!w) break;
            go->transform()->SetParent(words, false);
            go->transform()->SetLocalPosition(glm::vec3(0.0f, 120.0f, 0.0f));
            w->SetData(n % 3 == 0 ? 2 : 0);
            w->PlayAni();
            ++launched;
        }
        for (int i = Active(golds); i < kGolds; ++i) {
            engine::GameObject* go = pools->Get(BattleWin::PoolNameGold);
            auto* g = go ? go->GetComponent<BattleGoldFly>() : nullptr;
            if (!g) break;
            go->transform()->SetParent(golds, false);
            go->transform()->SetLocalPosition(glm::vec3(0.0f, 80.0f, 0.0f));
            g->SetData(static_cast<int>(n % 5 == 0 ? ItemType::Diamond : ItemType::Gold));
            g->PlayAni();
            ++launched;
        }
    }

    static int Active(engine::Transform* parent)
    {
        int n = 0;
        for (int i = 0; i < parent->childCount(); ++i) n += parent->GetChild(i)->gameObject()->activeSelf();
        return n;
    }

    BenchScreen screen;
    KillCount count;
    WeaponBase* gun = nullptr;
    std::unique_ptr<battle_test::GunFrame> frame;
    engine::Transform* words = nullptr;
    engine::Transform* golds = nullptr;
    engine::Ref<GameModeImp> mode;
    int launched = 0;
};

void GunFrameUnderBattleView(benchmark::State& state, Draw draw)
{
    HudBattle& battle = gametest::Kept<HudBattle>(draw);
    if (!gametest::Usable(state, battle.screen)) return;
    battle_test::GunFrame& frame = *battle.frame;
    frame.ResetCounts();
    battle.launched = 0;
    battle.count.kills = 0;
    int64_t wordsInAir = 0, goldsInAir = 0;
    gametest::FrameCpu cpu;
    for (auto _ : state) {
        cpu.Begin();
        battle.Frame();
        cpu.End();
        wordsInAir += HudBattle::Active(battle.words);
        goldsInAir += HudBattle::Active(battle.golds);
    }
    const double frames = frame.frames > 0 ? static_cast<double>(frame.frames) : 1.0;
    cpu.Report(state, draw == Draw::GL);
    state.counters["raysPerFrame"] = frame.RaysPerFrame();
    state.counters["shots"] = frame.Shots();
    state.counters["kills"] = static_cast<double>(battle.count.kills);
    state.counters["gunKills"] = static_cast<double>(battle.count.kills - frame.scripted);
    state.counters["hits"] = static_cast<double>(frame.struck);
    state.counters["fliesToppedUp"] = battle.launched;
    state.counters["wordsInAir"] = static_cast<double>(wordsInAir) / frames;
    state.counters["goldsInAir"] = static_cast<double>(goldsInAir) / frames;
    state.counters["aimOnTargetFrames"] = static_cast<double>(frame.aimOn);
    state.counters["inBattle"] = gametest::ScriptedPlayer::InBattle() ? 1 : 0;
    if (draw == Draw::GL)
        gametest::ReportFill(state, gametest::BenchScreen::kWidth, gametest::BenchScreen::kHeight,
                             battle.screen.countedFill());
}

void BM_GunFrameUnderBattleView_Null(benchmark::State& state)
{
    GunFrameUnderBattleView(state, Draw::Null);
}
void BM_GunFrameUnderBattleView_GL(benchmark::State& state)
{
    GunFrameUnderBattleView(state, Draw::GL);
}

void BM_SuccessCloseToHall(benchmark::State& state)
{
    // One world at a time: the kept battle (and its GL screen) goes first, or the whole battle
    // below would be drawn through the software driver.
    gametest::DropKept();
    gametest::GameWorld world(gametest::WithoutPeer());
    BootIntoStage(world);
    gametest::ScriptedPlayer player(world);
    player.PlayBattle();
    world.RunUntil([] { return gametest::ScriptedPlayer::Touchable("BattleSuccess/Panel/CloseBtn"); }, 600);
    for (auto _ : state) {
        const double before = CpuMs();
        world.Tap("BattleSuccess/Panel/CloseBtn", 0);
        world.RunUntil([] { return WindowShown("HallWin"); }, 600);
        const double spent = CpuMs() - before;
        state.SetIterationTime(spent / 1000.0);
        state.counters["closeCpu_ms"] = spent;
    }
}

}  // namespace

BENCHMARK(BM_GunFrameUnderBattleView_Null)->Unit(benchmark::kMillisecond)->Iterations(1200)->UseRealTime();
BENCHMARK(BM_GunFrameUnderBattleView_GL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SuccessCloseToHall)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
