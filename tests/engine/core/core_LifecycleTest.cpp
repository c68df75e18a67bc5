/*
 * Checks the order in which the engine calls behaviour hooks, by stepping Runtime frames by hand
 * and comparing a global log with an exact expected list. Recorder behaviours append their hooks
 * to gLog under an id. Many tests deactivate an object, add a Recorder and activate it again, so
 * that Awake already logs under the right id. They then clear gLog just before the step of
 * interest, because the comparisons cover the whole log. The fixture resets the Runtime before and
 * after each test, so objects do not carry over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/AwakeBatch.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/Routine.h"

using namespace engine;

namespace {

std::vector<std::string> gLog;

// Records every hook as "<name>.<Hook>".
class Recorder : public Behaviour {
public:
    // Per-frame hooks run when they are declared here; overriding the method is not enough, as
    // Quiet shows.
    static constexpr uint32_t kHooks = Hook::Update | Hook::LateUpdate | Hook::FixedUpdate;
    std::string id = "?";
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onStart;
    // Off by default because the number of fixed steps depends on the accumulated frame time, and
    // the extra entries would upset the exact logs of tests that are not about them.
    bool logFixed = false;

    void Awake() override
    {
        // The hook is logged before the callback runs, so whatever the callback causes appears
        // after it, as in "a.Awake", "a sees b".
        Log("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override
    {
        Log("Start");
        if (onStart) onStart(*this);
    }
    void Update() override
    {
        Log("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Log("LateUpdate"); }
    void FixedUpdate() override
    {
        if (logFixed) Log("FixedUpdate");
    }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool p) override { Log(p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool f) override { Log(f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { Log("Quit"); }

private:
    void Log(const char* hook) { gLog.push_back(id + "." + hook); }
};

// A behaviour with no per-frame hooks declared: its Update must never be called.
class Quiet : public Behaviour {
public:
    int updates = 0;
    bool started = false;
    void Start() override { started = true; }
    void Update() override { ++updates; }
};

// Call this while the object is inactive in the hierarchy. On an active one, AddComponent runs
// Awake before the id is assigned and the log reads "?.Awake".
Recorder* AddRecorder(GameObject* go, std::string id)
{
    // Created inactive-first is not possible through AddComponent on an active object, so the id
    // is set in Awake's log by assigning before the object is activated where it matters.
    auto* r = go->AddComponent<Recorder>();
    r->id = std::move(id);
    return r;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Runtime::Reset();
        RegisterCoreTypes();
        // gLog is a global shared by the whole file, so entries left by an earlier test would
        // break the first comparison.
        gLog.clear();
    }
    void TearDown() override { Runtime::Reset(); }
    static void Frame() { Runtime::Frame(1.0 / 60.0); }
};

using Log = std::vector<std::string>;

TEST_F(LifecycleTest, CreationOrderStartBeforeFirstUpdate)
{
    auto* go = GameObject::Create("a");
    go->SetActive(false);  // so the id is set before Awake
    AddRecorder(go, "a");
    EXPECT_TRUE(gLog.empty()) << "nothing runs on an inactive object";
    go->SetActive(true);
    EXPECT_EQ(gLog, (Log{"a.Awake", "a.OnEnable"}));
    gLog.clear();
    Frame();
    EXPECT_EQ(gLog, (Log{"a.Start", "a.Update", "a.LateUpdate"}));
    gLog.clear();
    Frame();
    EXPECT_EQ(gLog, (Log{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateJoinsNextPhaseAndStartsFirst)
{
    auto* spawner = GameObject::Create("s");
    spawner->SetActive(false);
    auto* r = AddRecorder(spawner, "s");
    spawner->SetActive(true);
    // This frame uses up the spawner's Start, so the next log holds the spawning frame alone.
    Frame();
    gLog.clear();
    bool spawned = false;
    r->onUpdate = [&](Recorder&) {
        // onUpdate runs again in the second frame; without this flag it would spawn another child
        // there and add entries to that log.
        if (spawned) return;
        spawned = true;
        auto* child = GameObject::Create("c");
        child->SetActive(false);
        AddRecorder(child, "c");
        child->SetActive(true);
    };
    Frame();
    // The new object misses this Update (snapshot) but starts before the LateUpdate phase.
    EXPECT_EQ(gLog, (Log{"s.Update", "c.Awake", "c.OnEnable", "c.Start", "s.LateUpdate", "c.LateUpdate"}));
    gLog.clear();
    Frame();
    EXPECT_EQ(gLog, (Log{"s.Update", "c.Update", "s.LateUpdate", "c.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndRefGoesNull)
{
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* rec = AddRecorder(go, "a");
    go->SetActive(true);
    Ref<GameObject> ref(go);
    Ref<Recorder> recRef(rec);
    Frame();
    gLog.clear();
    // Destroy is called from inside the object's own Update, which works because the object stays
    // alive until the end of the frame.
    rec->onUpdate = [](Recorder& self) { Object::Destroy(self.gameObject()); };
    Frame();
    // Still updated through LateUpdate of the destroying frame, then disabled and destroyed.
    EXPECT_EQ(gLog, (Log{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime)
{
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 0.1f);
    Frame();
    Frame();
    EXPECT_TRUE(ref) << "0.033 s passed";
    // Eight frames of 1/60 s make about 0.133 s in all, past the 0.1 s delay.
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyImmediateOfParentDisablesAllBeforeAnyOnDestroy)
{
    auto* parent = GameObject::Create("p");
    parent->SetActive(false);
    AddRecorder(parent, "p");
    // The child is itself active, but its inactive parent holds back its Awake, so its id can be
    // set without deactivating it too.
    auto* child = GameObject::Create("c", parent->transform());
    AddRecorder(child, "c");
    parent->SetActive(true);
    Ref<GameObject> childRef(child);
    gLog.clear();
    // The log shows two passes, each with the parent before the child: first every OnDisable, then
    // every OnDestroy. An OnDisable can therefore still reach the other objects of the tree. No
    // frame has run, so there is no Start entry.
    Object::DestroyImmediate(parent);
    EXPECT_EQ(gLog, (Log{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(childRef);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObject)
{
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* rec = AddRecorder(go, "a");
    go->SetActive(true);
    Ref<GameObject> goRef(go);
    gLog.clear();
    // The component is marked before its first frame, yet Start, Update and LateUpdate still run,
    // since removal waits for the end of the frame.
    Object::Destroy(rec);
    EXPECT_EQ(go->GetComponent<Recorder>(), rec) << "deferred";
    Frame();
    EXPECT_EQ(gLog, (Log{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(goRef);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    Object::Destroy(go->transform());  // refused with an error line
    Frame();
    EXPECT_TRUE(goRef);
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenHooks)
{
    auto* parent = GameObject::Create("p");
    parent->SetActive(false);
    auto* child = GameObject::Create("c", parent->transform());
    AddRecorder(child, "c");
    parent->SetActive(true);
    Frame();
    gLog.clear();
    parent->SetActive(false);
    // activeSelf is the child's own flag and stays set; activeInHierarchy also depends on the
    // parent, and it is what decides whether hooks run.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(gLog, (Log{"c.OnDisable"}));
    gLog.clear();
    Frame();
    EXPECT_TRUE(gLog.empty());
    parent->SetActive(true);
    Frame();
    EXPECT_EQ(gLog, (Log{"c.OnEnable", "c.Update", "c.LateUpdate"})) << "no second Awake or Start";
}

TEST_F(LifecycleTest, DisabledBehaviourIsSkippedAndStartWaitsForEnable)
{
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* rec = AddRecorder(go, "a");
    // Disabling comes before activation, so Awake is the sole hook that activation triggers. Start
    // stays pending until a frame finds the behaviour enabled.
    rec->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(gLog, (Log{"a.Awake"})) << "Awake runs on a disabled behaviour, OnEnable does not";
    Frame();
    EXPECT_EQ(gLog, (Log{"a.Awake"}));
    rec->SetEnabled(true);
    Frame();
    EXPECT_EQ(gLog, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, UpdateIsOptIn)
{
    auto* go = GameObject::Create("a");
    auto* q = go->AddComponent<Quiet>();
    Frame();
    Frame();
    EXPECT_TRUE(q->started);
    EXPECT_EQ(q->updates, 0);
    // A behaviour that declares no Update is left out of the update list altogether, so it costs
    // nothing there per frame; Start still runs.
    EXPECT_EQ(Runtime::updateListSize(), 0u);
}

TEST_F(LifecycleTest, RemovalDuringUpdateSkipsTheRemovedOne)
{
    // a destroys b immediately during its Update; b must not be updated afterwards in the frame.
    auto* a = GameObject::Create("a");
    a->SetActive(false);
    auto* ra = AddRecorder(a, "a");
    a->SetActive(true);
    // b is created after a and so updates after it. With the order reversed, b would already have
    // been updated when a destroys it, and the test would prove nothing.
    auto* b = GameObject::Create("b");
    b->SetActive(false);
    AddRecorder(b, "b");
    b->SetActive(true);
    Frame();
    gLog.clear();
    Ref<GameObject> bRef(b);
    // The lambda holds a Ref rather than a raw pointer, because it may run again after b is gone;
    // Get() then returns null and the call is skipped.
    ra->onUpdate = [bRef](Recorder&) {
        if (auto* g = bRef.Get()) Object::DestroyImmediate(g);
    };
    Frame();
    EXPECT_EQ(gLog, (Log{"a.Update", "b.OnDisable", "b.OnDestroy", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveBehaviours)
{
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    AddRecorder(go, "a");
    go->SetActive(true);
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    AddRecorder(off, "off");
    // Drops the Awake and OnEnable entries. No frame runs in this test, so the events reach a
    // behaviour whose Start has not been called yet.
    gLog.clear();
    Runtime::SendApplicationFocus(false);
    Runtime::SendApplicationPause(true);
    Runtime::SendApplicationPause(false);
    Runtime::SendApplicationFocus(true);
    Runtime::SendApplicationQuit();
    EXPECT_EQ(gLog, (Log{"a.Focus(false)", "a.Pause(true)", "a.Pause(false)", "a.Focus(true)", "a.Quit"}));
}

TEST_F(LifecycleTest, SurvivingObjectsOutliveSceneUnload)
{
    Scene* first = Runtime::CreateScene("InitScene");
    auto* keep = GameObject::Create("Main");
    // This moves the object out of the active scene into a separate one, which is why unloading
    // "InitScene" leaves it alone while "Temp" goes with its scene.
    Object::DontDestroyOnLoad(keep);
    auto* gone = GameObject::Create("Temp");
    Ref<GameObject> keepRef(keep), goneRef(gone);
    EXPECT_EQ(keep->scene(), Runtime::dontDestroyOnLoadScene());
    EXPECT_EQ(gone->scene(), first);
    // The second scene has to exist before the first is unloaded, so that there is one to take
    // over as the active scene.
    Scene* next = Runtime::CreateScene("LoadingScene");
    EXPECT_TRUE(Runtime::UnloadSceneImmediate(first));
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(Runtime::activeScene(), next) << "the next loaded scene becomes active";
    EXPECT_EQ(GameObject::Find("Main"), keep);
    EXPECT_FALSE(Runtime::UnloadSceneImmediate(first)) << "already gone";
}

TEST_F(LifecycleTest, FixedStepsFollowGameTime)
{
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = AddRecorder(go, "a");
    r->logFixed = true;
    go->SetActive(true);
    gLog.clear();
    for (int i = 0; i < 6; ++i) Runtime::Frame(0.01);  // 0.06 s: three fixed steps
    int fixed = 0;
    // The comparison yields 0 or 1, so the sum counts the matching entries among the Update and
    // LateUpdate ones.
    for (auto& s : gLog) fixed += s == "a.FixedUpdate";
    EXPECT_EQ(fixed, 3);
    EXPECT_EQ(Time::fixedStepCount(), 3u);
    // Frames keep running at time scale 0, but they add no game time, so no fixed step falls due
    // however many frames follow.
    Time::SetTimeScale(0.0f);
    gLog.clear();
    for (int i = 0; i < 10; ++i) Runtime::Frame(0.01);
    fixed = 0;
    for (auto& s : gLog) fixed += s == "a.FixedUpdate";
    EXPECT_EQ(fixed, 0) << "no fixed steps while game time is frozen";
}

TEST_F(LifecycleTest, AwakeBatchHoldsBackAwakeUntilFinish)
{
    auto* a = GameObject::Create("a");
    // Both objects are active here, unlike in the other tests. The batch is what keeps Awake from
    // running inside AddComponent.
    auto* b = GameObject::Create("b", a->transform());
    {
        AwakeBatch batch;
        auto* ra = a->AddComponent<Recorder>();
        ra->id = "a";
        auto* rb = b->AddComponent<Recorder>();
        rb->id = "b";
        // Each Awake sees the other's fields already set.
        ra->onAwake = [rb](Recorder&) { gLog.push_back("a sees " + rb->id); };
        EXPECT_TRUE(gLog.empty());
        // Finish works through the behaviours in the order they were added and completes each one,
        // Awake then OnEnable, before the next. a's Awake therefore runs before b's, yet can read
        // b's id, which was set while the batch was open.
        batch.Finish();
    }
    EXPECT_EQ(gLog, (Log{"a.Awake", "a sees b", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

Routine EndOfFrameMarker()
{
    // The loop has no end, so the routine logs once per frame for as long as it is resumed. The
    // entry comes after the await, so starting the routine logs nothing.
    for (;;) {
        co_await EndOfFrame{};
        gLog.push_back("EndOfFrame");
    }
}

Routine NextFrameMarker()
{
    for (;;) {
        co_await NextFrame{};
        gLog.push_back("NextFrame");
    }
}

TEST_F(LifecycleTest, FrameOrderWithModuleCallbacks)
{
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = AddRecorder(go, "a");
    r->logFixed = true;
    go->SetActive(true);
    // Holds the id of the callback added during Input; -1 means not added yet, so the nested
    // callback is registered once. The phase callbacks capture this local by reference and must be
    // removed before the test returns.
    int late = -1;
    const std::pair<Phase, const char*> phases[] = {{Phase::FixedPhysics, "Physics"}, {Phase::EarlyUpdate, "Early"},
                                                    {Phase::Input, "Input"},          {Phase::LateTick, "LateTick"},
                                                    {Phase::Render, "Render"},        {Phase::PostFrame, "Post"}};
    std::vector<int> ids;
    for (auto& [ph, name] : phases) {
        std::string n = name;
        // The name is copied into the lambda because n ends with each pass of the loop. ph is
        // captured with an initialiser because C++17 does not let a lambda capture a structured
        // binding directly.
        ids.push_back(Runtime::AddPhaseCallback(ph, [n, &late, ph = ph] {
            gLog.push_back(n);
            // A callback added during a phase waits for the next run of that phase.
            if (ph == Phase::Input && late < 0)
                late = Runtime::AddPhaseCallback(Phase::Input, [] { gLog.push_back("Input2"); });
        }));
    }
    // Registered after the "Input" callback but runs before it: the order value -1 sorts ahead of
    // the default.
    Runtime::AddPhaseCallback(
        Phase::Input, [] { gLog.push_back("InputFirst"); }, -1);
    r->StartRoutine(EndOfFrameMarker());
    r->StartRoutine(NextFrameMarker());
    gLog.clear();
    // A frame of 0.02 s is long enough for exactly one fixed step, so FixedUpdate and the physics
    // phase each appear once, ahead of the early phase.
    Runtime::Frame(0.02);
    EXPECT_EQ(gLog, (Log{"a.Start", "a.FixedUpdate", "Physics", "Early", "InputFirst", "Input", "a.Update", "NextFrame",
                         "LateTick", "a.LateUpdate", "Render", "EndOfFrame", "Post"}));
    gLog.clear();
    // ids holds just the six callbacks from the loop. "InputFirst" and "Input2" were not stored
    // there, so they stay registered and show up in the next frame.
    for (int id : ids) Runtime::RemovePhaseCallback(id);
    // 0.001 s is too short for another fixed step, so a.FixedUpdate is missing although logFixed
    // is still set.
    Runtime::Frame(0.001);
    EXPECT_EQ(gLog, (Log{"InputFirst", "Input2", "a.Update", "NextFrame", "a.LateUpdate", "EndOfFrame"}));
    Runtime::ClearPhaseCallbacks();
}

}  // namespace
