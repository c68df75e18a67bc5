/*
 * Takes the game from its first frame to the hall, then keeps reminders and saves going. Start
 * hands the steps to an Exec; a step's done callback starts the next one, so a later step can use
 * what an earlier one set up. OnSequenceFinish either offers a retry of the failed step or goes on
 * to EnterHall, which opens the base window and starts the two periodic routines. Work of other
 * layers is reached through one shared set of hooks, where a hook may be empty. The last step sets
 * mDataReady, and no save happens before that.
 */
#include "app/startup/Main.h"

#include "app/startup/SaveNotice.h"
#include "data/config/AppConst.h"
#include "data/net/ServerDef.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/resources/TextAsset.h"
#include "engine/gfx/Sprite.h"
#include "framework/services/CoroutineUtil.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/FilterWord.h"
#include "framework/util/FilterWordUtil.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/NativeUtil.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/pools/ResourceManager.h"
#include "framework/util/StringUtil.h"
#include "framework/services/TimerManager.h"
#include "framework/startup/GameSceneManager.h"
#include "framework/startup/SceneName.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UITools.h"
#include "framework/ui/windows/StartWin.h"

namespace {

// A function-local static is built at the first call, so the hooks exist even when SetHooks runs
// before there is a Main.
StartupHooks& HookStore()
{
    static StartupHooks hooks = DefaultStartupHooks();
    return hooks;
}

// An empty hook is skipped, because calling an empty std::function throws std::bad_function_call.
void Call(const std::function<void()>& hook)
{
    if (hook) {
        hook();
    }
}

void LoadingMessage(const char* key, float fraction)
{
    EventManger::Instance().Trigger(EventName::EVENT_GAME_START_LOADING_MESSAGE, {key, fraction});
}

// Adds a duration as third argument of the same event; StepLoadHallRes passes what is left of the
// login wait.
void LoadingMessage(const char* key, float fraction, float seconds)
{
    EventManger::Instance().Trigger(EventName::EVENT_GAME_START_LOADING_MESSAGE, {key, fraction, seconds});
}

// Counted from where secondsSinceLoadServerBegin starts, so time already spent loading shortens
// the wait.
constexpr float kLoginWaitSeconds = 5.0f;
// 15 minutes. As this is shorter than the 2 h daytime delay, the offline reminder is replaced by a
// later one before it falls due while the game keeps running.
constexpr float kNotifyPeriodSeconds = 900.0f;

}  // namespace

// Replaces the whole set: a hook left empty here is not filled in from the defaults.
void Main::SetHooks(StartupHooks hooks)
{
    HookStore() = std::move(hooks);
}

StartupHooks& Main::Hooks()
{
    return HookStore();
}

void Main::Start()
{
    Call(Hooks().printLog);
    engine::Object::DontDestroyOnLoad(gameObject());
    if (engine::GameObject* eventSystem = EventSystem.Get()) {
        engine::Object::DontDestroyOnLoad(eventSystem);
    }
    if (engine::GameObject* canvas = UICanvas.Get()) {
        engine::Object::DontDestroyOnLoad(canvas);
    }
    if (engine::GameObject* cover = InitPanel.Get()) {
        cover->SetActive(true);
    }
    mExec = std::make_unique<Exec>();
    engine::Ref<Main> self(this);
    // May run more than once: after a failed step, and again when a retry fails or completes the
    // sequence.
    mExec->asyncAnd(MakeSteps(), [self](bool success, int index) {
        if (Main* main = self.Get()) {
            main->OnSequenceFinish(success, index);
        }
    });
    // asyncAnd has already started the first step, and whatever steps completed at once after it,
    // so these hooks must not be relied on by StepInitEngine.
    Call(Hooks().nativeInit);
    Call(Hooks().dynConfigTryLoad);
    // Saves that fail, and the first that goes through after them, are told in the hall.
    SaveNotice::Install();
    StartRoutine(SaveNotice::Routine());
}

std::vector<Exec::Step> Main::MakeSteps()
{
    engine::Ref<Main> self(this);
    // Turns a member function into an Exec::Step that looks Main up again when the step starts,
    // not when the list is built.
    auto bind = [self](void (Main::*step)(Exec::Done)) {
        return [self, step](Exec::Done done) {
            // A step of a destroyed start-up never calls back: the sequence simply waits.
            if (Main* main = self.Get()) {
                (main->*step)(std::move(done));
            }
        };
    };
    // The order is the dependency order, and the zero-based position is the index OnSequenceFinish
    // logs: a failed word list is step 4.
    return {bind(&Main::StepInitEngine), bind(&Main::StepLoadStartUI),    bind(&Main::StepInitManager),
            bind(&Main::StepInitConfig), bind(&Main::StepInitFilterWord), bind(&Main::StepLoadHallRes),
            bind(&Main::StepInitData)};
}

void Main::StepInitEngine(Exec::Done done)
{
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Input::SetMultiTouchEnabled(false);
    Call(Hooks().httpInit);
    ResourceManager::Instance()->Init();
    EventManger::Instance().Init();
    Call(Hooks().serverDBInit);
    Call(Hooks().clientDataInit);
    UITools::SetEmptyIcon(EmptyFillIcon);
    // What the framework shows of the later folders is handed in here.
    PanelManager::SetDesignSize(AppConst::DesignWidth, AppConst::DesignHeight);
    StartWin::VersionText = [] { return ServerDef::ServerName(); };
    // Comes last because it takes over done: its completion starts StepLoadStartUI, which asks
    // PanelManager for a window.
    PanelManager::Instance()->Init(std::move(done));
}

void Main::StepLoadStartUI(Exec::Done done)
{
    mStartWin = PanelManager::Instance()->GetWindowByName("StartWin");
    // Without the window the step fails, which leads to the retry tip instead of a null call
    // below.
    if (!mStartWin) {
        done(false);
        return;
    }
    engine::Ref<Main> self(this);
    // The cover goes away only once the window reports that it is shown, so the screen is not bare
    // in between.
    mStartWin->Show([self, done](UIWindow*) {
        if (Main* main = self.Get()) {
            if (engine::GameObject* cover = main->InitPanel.Get()) {
                cover->SetActive(false);
            }
        }
        done(true);
    });
}

void Main::StepInitManager(Exec::Done done)
{
    LoadingMessage(LanguageUtil::InitManager, 0.3f);
    ObjectPoolManager::Instance()->Init();
    Call(Hooks().soundInit);
    TimerManager::Instance()->Init();
    GameSceneManager::Instance()->Init();
    Call(Hooks().serverLoad);
    // Nothing above is waited for, so the next step starts inside this call.
    done(true);
}

void Main::StepInitConfig(Exec::Done done)
{
    LoadingMessage(LanguageUtil::InitConfig, 0.6f);
    if (Hooks().configInit) {
        // The hook now owns the callback and decides when the sequence goes on and whether the
        // step succeeded.
        Hooks().configInit(std::move(done));
    } else {
        done(true);
    }
}

void Main::StepInitFilterWord(Exec::Done done)
{
    ResourceManager::Instance()->AsyncLoadResource<engine::TextAsset>(
        AppConst::FilterWordPath, [done](std::shared_ptr<engine::TextAsset> asset) {
            // A missing asset fails the step; a retry runs this method again and so requests the
            // asset anew.
            if (!asset) {
                done(false);
                return;
            }
            FilterWordUtil::filterWord().SetAllFilterWord(asset->text());
            done(true);
        });
}

void Main::StepLoadHallRes(Exec::Done done)
{
    auto secondsSinceLogin = [] {
        return Hooks().secondsSinceLoadServerBegin ? Hooks().secondsSinceLoadServerBegin() : 0.0f;
    };
    // Scene progress 0 to 1 is mapped onto 0.6 to 0.8 of the bar, following the 0.6 of
    // StepInitConfig: half loaded gives 0.7.
    GameSceneManager::Instance()->AsyncLoad(
        SceneName::GameScene, [](float p) { LoadingMessage(LanguageUtil::LoadHall, 0.6f + 0.2f * p); },
        [done, secondsSinceLogin] {
            LoadingMessage(LanguageUtil::LoadHall, 1.0f, kLoginWaitSeconds - secondsSinceLogin());
            // Holds the sequence until the login wait is over. With 2 s gone since the server load
            // began, 3 s remain; without the hook the elapsed time counts as 0 and the full 5 s
            // are waited.
            CoroutineUtil::StartDelayExec(kLoginWaitSeconds - secondsSinceLogin(), [done] {
                EventManger::Instance().Trigger(EventName::EVENT_LOAD_RESOURCE_FINISHED, {});
                done(true);
            });
        },
        false, engine::LoadSceneMode::Additive);
}

void Main::StepInitData(Exec::Done done)
{
    Call(Hooks().gameDBInit);
    // Set only after gameDBInit, since CanSave takes it as the sign that there is player data to
    // write.
    mDataReady = true;
    done(true);
}

void Main::OnSequenceFinish(bool success, int index)
{
    if (!success) {
        engine::Debug::LogWarning("start-up step " + std::to_string(index) + " failed");
        engine::Ref<Main> self(this);
        // Called by whoever handles the tip, perhaps much later, so both Main and the runner are
        // checked; after a success mExec is null and a late retry does nothing.
        engine::Value::Callback retry = [self] {
            Main* main = self.Get();
            if (!main || !main->mExec) {
                return;
            }
            // again steps the index back and clears the failure, then next moves forward: after
            // step 4 failed, the index goes 4, 3, 4 and the earlier steps are not repeated.
            main->mExec->again();
            main->mExec->next();
        };
        EventManger::Instance().Trigger(EventName::EVENT_GAME_START_TIP, {LanguageUtil::InitFailed, engine::Value(retry)});
        return;
    }
    // The runner is still on the stack (this is its finish call): retire it, do not destroy it.
    mRetiredExec = std::move(mExec);
    EnterHall();
}

// Announces the coming hall, opens the base window, and 0.1 s after that reports the hall as
// entered and hides the start window.
void Main::EnterHall()
{
    engine::Debug::Log("Init Complete");
    EventManger::Instance().Trigger(EventName::EVENT_GAME_PREV_ENTER_HALL, {});
    engine::Ref<Main> self(this);
    PanelManager::Instance()->OpenBaseWin([self] {
        Main* main = self.Get();
        if (!main) {
            return;
        }
        TimerManager::Instance()->Register(
            0.1f,
            [self] {
                Main* owner = self.Get();
                if (!owner) {
                    return;
                }
                LoadingMessage(LanguageUtil::LoadHall, 1.0f);
                // Set before the event, so a listener that asks IsEnterHall already gets true.
                owner->mEnteredHall = true;
                EventManger::Instance().Trigger(EventName::EVENT_GAME_ENTER_HALL, {});
                Call(Hooks().triggerEnterGame);
                // Looked up again because the event's listeners and the hook above may have
                // destroyed this object.
                if (Main* again = self.Get()) {
                    if (again->mStartWin) {
                        again->mStartWin->Hide();
                    }
                    again->mStartWin = nullptr;
                }
            },
            {}, false, false, main);
    });
    // Started without waiting for the base window's callback.
    StartRoutine(NotificationRoutine());
    StartRoutine(PeriodicSaveRoutine());
}

// Waits first, so the first save comes one full period after the start. A period in which CanSave
// is false is skipped, not made up for.
engine::Routine Main::PeriodicSaveRoutine()
{
    while (true) {
        co_await engine::SecondsRealtime{SavePeriodSeconds};
        // Only the local files: the uploads keep their own moments (pause, quit, the features').
        if (!CanSave()) continue;
        Call(Hooks().settlePendingRewards);
        // Must precede the save, which compares the record to see whether it changed.
        Call(Hooks().refreshActiveData);
        Call(Hooks().saveClientDataIfChanged);
    }
}

engine::Routine Main::NotificationRoutine()
{
    while (true) {
        // One bad run (a platform call that throws) must not end the reminders for the session.
        try {
            ScheduleNotifications();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Main: scheduling notifications failed: ") + e.what());
        }
        co_await engine::Seconds{kNotifyPeriodSeconds};
    }
}

// Examples: 09:15 gives 7200000 ms; 07:30 gives 2.5 h, 9000000 ms; 18:30 gives 15.5 h to 10:00
// tomorrow, 55800000 ms.
int64_t Main::OfflineNotifyDelayMs(const engine::DateTime& now)
{
    const int hour = now.Hour();
    if (hour >= 8 && hour <= 17) {
        return 7200000;
    }
    engine::DateTime tenToday = now.Date().AddHours(10.0);
    engine::DateTime target = hour < 8 ? tenToday : tenToday.AddDays(1.0);
    return static_cast<int64_t>((target - now).TotalMilliseconds());
}

void Main::ScheduleNotifications()
{
    // Every change of one reschedule reaches the platform's list in one write.
    NativeUtil::BeginNotifyBatch();
    // The destructor closes the batch on the early returns below and when a call throws, so a
    // begun batch is not left open.
    struct EndBatch {
        ~EndBatch() { NativeUtil::EndNotifyBatch(); }
    } endBatch;
    const bool languageLoaded = Hooks().isLanguageLoaded ? Hooks().isLanguageLoaded() : false;
    if (languageLoaded) {
        const std::string title = LanguageUtil::GetLanguage("KEY_Noti_SignIn_Title");
        const std::string content = LanguageUtil::GetLanguage("KEY_Noti_SignIn_Content");
        for (int d = 0; d <= 6; ++d) {
            // Removing the same id first makes a repeated run replace the reminder instead of
            // adding to it. Day offsets 0 to 6 use ids 2 to 8, leaving id 1 to the offline
            // reminder.
            NativeUtil::RemoveNotify(d + 2);
            NativeUtil::AddNotify(d + 2, title, content, DateTimeUtil::GetNextMiddayTime(d));
        }
    }
    const engine::DateTime now = engine::DateTime::Now();
    const int64_t delayMs = OfflineNotifyDelayMs(now);
    // Returning here or below, before the removal of id 1, leaves an offline reminder from an
    // earlier run in place.
    if (!languageLoaded || !Hooks().averageOutputWithPrivilege) {
        return;
    }
    const std::optional<engine::Decimal> average = Hooks().averageOutputWithPrivilege();
    if (!average) {
        return;
    }
    NativeUtil::RemoveNotify(1);
    const engine::DateTime fireTime = now.AddMilliseconds(static_cast<double>(delayMs));
    const float delaySeconds = static_cast<float>(delayMs / 1000.0);
    // Average times seconds times 5: with the 2 h delay an average of 10 gives 10 * 7200 * 5 =
    // 360000.
    const engine::Decimal gold = *average * engine::Decimal::FromFloat(delaySeconds) * engine::Decimal(5);
    std::string content = LanguageUtil::GetLanguage("KEY_Noti_OfflineGold_Content");
    const std::string number = StringUtil::FormatNumberToString(gold);
    // Replaces each placeholder and searches on behind the inserted number, so inserted text is
    // not scanned again.
    for (size_t at = content.find("{0}"); at != std::string::npos; at = content.find("{0}", at + number.size())) {
        content.replace(at, 3, number);
    }
    NativeUtil::AddNotify(1, LanguageUtil::GetLanguage("KEY_Noti_OfflineGold_Title"), content, fireTime);
}

// A missing proxy hook does not block saving; only one that answers false does.
bool Main::CanSave() const
{
    return mDataReady && (!Hooks().hasIdleEconomyProxy || Hooks().hasIdleEconomyProxy());
}

// Order matters: rewards are granted and the active data refreshed before the server and local
// saves take the record.
void Main::Save()
{
    if (!CanSave()) {
        return;
    }
    // A paid reward still waiting in its pop-up is granted first: no save holds a charge without it.
    Call(Hooks().settlePendingRewards);
    Call(Hooks().refreshActiveData);
    Call(Hooks().saveServerData);
    Call(Hooks().saveClientData);
}

void Main::OnApplicationPause(bool paused)
{
    if (paused) {
        Save();
    }
}

void Main::OnApplicationFocus(bool focused)
{
    if (!focused) {
        Save();
    }
}

void Main::OnApplicationQuit()
{
    // Runs even when Save then returns early because no data is ready.
    Call(Hooks().sdkOnExit);
    Save();
}
