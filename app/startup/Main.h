#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/data/DateTime.h"
#include "app/startup/Exec.h"
#include "framework/startup/StartupHooks.h"

#include <memory>
#include <string>
#include <vector>

class UIWindow;

/// The start-up component of the first scene: on its first frame it runs the seven start-up
/// steps one after another (engine, start window, managers, tables, word list, game scene,
/// player data), then opens the hall and keeps the local notifications up to date. It also
/// saves the player's data when the application pauses, loses focus or quits, and in the hall
/// every SavePeriodSeconds of real time when the record changed (a kill loses at most that).
/// Every save first grants what a paid reward's pop-up still holds.
class Main : public engine::Behaviour {
public:
    /// The input event system object (scene data).
    engine::Ref<engine::GameObject> EventSystem;
    /// The UI canvas object (scene data).
    engine::Ref<engine::GameObject> UICanvas;
    /// Sprite used for empty icons (scene data).
    std::shared_ptr<engine::Sprite> EmptyFillIcon;
    /// A plain cover shown until the start window is up (scene data).
    engine::Ref<engine::GameObject> InitPanel;

    /// The hooks every Main uses from now on (DefaultStartupHooks() until set).
    static void SetHooks(StartupHooks hooks);
    static StartupHooks& Hooks();

    /// The start-up: log, scene survival, the step sequence, the native bridge, the switches.
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

    /// The step runner while the sequence runs; nullptr once it succeeded.
    Exec* exec() const { return mExec.get(); }
    /// True once the hall has been entered.
    bool IsEnterHall() const { return mEnteredHall; }

    /// Real seconds between two saves of a changed record in the hall.
    static constexpr float SavePeriodSeconds = 30.0f;

    /// Milliseconds from local now until the offline-income reminder: 2 h from 08:00 to 17:59,
    /// else until the next 10:00 (today before 08:00, tomorrow from 18:00).
    static int64_t OfflineNotifyDelayMs(const engine::DateTime& now);
    /// Schedules the sign-in reminders (ids 2 to 8) and the offline-income reminder (id 1).
    void ScheduleNotifications();

private:
    std::vector<Exec::Step> MakeSteps();
    void StepInitEngine(Exec::Done done);
    void StepLoadStartUI(Exec::Done done);
    void StepInitManager(Exec::Done done);
    void StepInitConfig(Exec::Done done);
    void StepInitFilterWord(Exec::Done done);
    void StepLoadHallRes(Exec::Done done);
    void StepInitData(Exec::Done done);
    void OnSequenceFinish(bool success, int index);
    void EnterHall();
    void Save();
    bool CanSave() const;
    engine::Routine NotificationRoutine();
    engine::Routine PeriodicSaveRoutine();

    std::unique_ptr<Exec> mExec;
    std::unique_ptr<Exec> mRetiredExec;  // kept until the next start: it is on the stack when done
    UIWindow* mStartWin = nullptr;
    bool mDataReady = false;
    bool mEnteredHall = false;
};
