#pragma once

#include <cmath>
#include <span>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Value.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"

class HitTarget;

/// What the four modes' per-frame companions share: the live-target count and the battle clock
/// ("GAME_TIME" each new whole second, "GAME_FAILED" when the time is used up).
class GameModeImp : public engine::Behaviour {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;

    int targetCount = 0;
    float gameTime = 0.0f;
    float notifyTime = 0.0f;
    float totalTime = 0.0f;
    bool isGameTiming = false;
    bool isClockReported = false;

    /// Raises "GAME_TIME" [elapsed whole seconds, total] when the whole second changed.
    void NotifyGameTime();
    /// Raises "GAME_TIME" at once unless the clock was reported already: the battle's first
    /// sub-level shows its time from its start, not a second later (a sub-level cleared within
    /// that second would leave the display at zero until the next one).
    void ReportClockOnce();
    /// "GAME_TIME_PAUSE": the clock stops.
    void GamePause(const engine::Args& args);
    /// Live hit targets of the active scene objects.
    static int CountLiveTargets();

protected:
    void Update() override;
    /// The time is used up: "GAME_FAILED" (training repeats its stage instead).
    virtual void Failed();
    /// A revive: revive seconds more, the clock on again from its whole second.
    void ContinueClock(float reviveTime);
    /// addTime seconds more, with at most maxTime left; raises "GAME_TIME".
    void AddClockTime(float addTime, float maxTime);
    /// The last target of the sub-level died: its slow motion, the clock stopped where it stands
    /// (fraction kept).
    void EndSubLevel(HitTarget* last);
    /// Raises "SUB_LEVEL_FINISH" [true].
    void Success();
};

/// A companion that knows its mode; gone with the scene before the mode, it disposes of the mode.
template <class Mode>
class GameModeImpOf : public GameModeImp {
public:
    Mode* gameMode = nullptr;

protected:
    void OnDestroy() override
    {
        // Gone with the scene before the mode was disposed: nothing may call it any more.
        if (gameMode) gameMode->Dispose();
    }
};

/// The companion of the timed modes whose levels follow each other: the clock runs from each
/// sub-level's start, a finished level adds Mode::ADD_TIME (at most Mode::MAX_TIME left) and asks
/// the mode for the next level, a revive gives Mode::REVIVE_TIME.
template <class Mode>
class GameModeTimedImp : public GameModeImpOf<Mode> {
public:
    void OnSubLevelBegin(const engine::Args&)
    {
        this->targetCount = GameModeImp::CountLiveTargets();
        this->isGameTiming = true;
        this->ReportClockOnce();
    }
    void OnLevelFinish(const engine::Args&)
    {
        AddTime();
        if (this->gameMode) this->gameMode->OnLevelFinish();
    }
    void OnGameContinue(const engine::Args&) { this->ContinueClock(static_cast<float>(Mode::REVIVE_TIME)); }
    /// Mode::ADD_TIME seconds more, with at most Mode::MAX_TIME left.
    void AddTime() { this->AddClockTime(static_cast<float>(Mode::ADD_TIME), static_cast<float>(Mode::MAX_TIME)); }
};

/// Owns a mode's "GameMode" object and companion, and the table of events bound to the companion
/// while the mode lives.
template <class Imp>
class GameModeCompanion {
public:
    using Handler = void (Imp::*)(const engine::Args&);
    struct Binding {
        const char* name;
        Handler method;
    };

    GameModeCompanion() = default;
    GameModeCompanion(const GameModeCompanion&) = delete;
    GameModeCompanion& operator=(const GameModeCompanion&) = delete;
    /// The mode is going away: the table unbound, the companion no longer calls it.
    ~GameModeCompanion()
    {
        Unbind();
        if (Imp* imp = mImp.Get()) imp->gameMode = nullptr;
    }

    /// Creates the "GameMode" object with its companion for mode, the clock at totalTime seconds,
    /// and binds the table (which must outlive the mode).
    template <class Mode>
    Imp* Create(Mode* mode, float totalTime, std::span<const Binding> table)
    {
        engine::GameObject* go = engine::GameObject::Create("GameMode");
        Imp* imp = go->AddComponent<Imp>();
        imp->gameMode = mode;
        imp->totalTime = totalTime;
        mImp = engine::Ref<Imp>(imp);
        mKey = imp;
        mTable = table;
        EventManger& bus = EventManger::Instance();
        for (const Binding& b : mTable) bus.Register(b.name, EventFunc(imp, b.method));
        return imp;
    }

    /// Unbinds the table the first time; true when this call did (with the bus still there).
    bool Unbind()
    {
        if (mUnbound) return false;
        mUnbound = true;
        if (!EventManger::HasInstance()) return false;
        EventManger& bus = EventManger::Instance();
        // The handlers are told apart by the companion's address, so this works after it is gone.
        for (const Binding& b : mTable) bus.Unregister(b.name, EventFunc(mKey, b.method));
        return true;
    }

    /// The mode is disposed: released, and its "GameMode" object destroyed.
    void Dispose()
    {
        Unbind();
        if (Imp* imp = mImp.Get()) {
            imp->gameMode = nullptr;
            engine::Object::Destroy(imp->gameObject());
        }
    }

    /// The companion while it lives; null after.
    Imp* Get() const { return mImp.Get(); }

private:
    engine::Ref<Imp> mImp;
    Imp* mKey = nullptr;  // identity of its handlers, valid as a key after it is gone
    std::span<const Binding> mTable;
    bool mUnbound = false;
};
