// Event bus, name tables and singleton bases.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/GameEvent.h"
#include "framework/services/SingleManger.h"
#include "framework/services/TimerManager.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

/// Handlers A..D record their calls; `onCall` lets a row change the bus from inside a handler.
struct Recorder {
    std::string log;
    std::function<void(char)> onCall;
    // Logs before calling `onCall`, so a handler is recorded even when the callback throws or
    // removes it from the bus.
    void Hit(char c)
    {
        log += c;
        if (onCall) {
            onCall(c);
        }
    }
    void A(const engine::Args&) { Hit('A'); }
    void B(const engine::Args&) { Hit('B'); }
    void C(const engine::Args&) { Hit('C'); }
    void D(const engine::Args&) { Hit('D'); }
    // Builds a new EventFunc on every call. Equality goes by object and method, so a fresh F('A')
    // can unregister a handler that was registered with an earlier F('A'). Letters other than A, B
    // and C give D.
    EventFunc F(char c)
    {
        switch (c) {
        case 'A': return EventFunc(this, &Recorder::A);
        case 'B': return EventFunc(this, &Recorder::B);
        case 'C': return EventFunc(this, &Recorder::C);
        default: return EventFunc(this, &Recorder::D);
        }
    }
};

constexpr const char* kEvt = "EVT_TEST";

class EventBusTest : public ::testing::Test {
protected:
    // The bus is one shared instance, and handlers point to recorders local to a test. Clearing it
    // before and after keeps a later raise from calling into a recorder that is gone.
    void SetUp() override { EventManger::Instance().Uninit(); }
    void TearDown() override { EventManger::Instance().Uninit(); }
    EventManger& bus = EventManger::Instance();
};

struct MutationRow {
    const char* name;
    const char* registered;  // handlers in registration order
    // At the first call of handler `when`, once: 'u'nregister or 'r'egister handler `target`.
    char when;
    char op;
    char target;
    const char* expectedFirstRaise;
    const char* expectedSecondRaise;
};

// The expected logs fit a walk by index over the live list. With ABC, A removes itself at index 0,
// the list becomes BC and index 1 is C, so the raise logs AC and the next one BC. With ABAC, B at
// index 1 removes the first A, leaving BAC; index 2 is C, so the log is ABC and then BAC.
TEST_F(EventBusTest, MutationDuringRaiseFollowsTheLiveList)
{
    const MutationRow rows[] = {
        {"plain order", "ABC", 0, 0, 0, "ABC", "ABC"},
        {"registered twice is called twice", "ABA", 0, 0, 0, "ABA", "ABA"},
        {"self removal skips the next handler", "ABC", 'A', 'u', 'A', "AC", "BC"},
        {"removing a later handler before it is reached", "ABC", 'A', 'u', 'C', "AB", "AB"},
        {"removing an earlier handler skips the next one", "ABC", 'B', 'u', 'A', "AB", "BC"},
        {"removing the first of two registrations skips the second", "ABAC", 'B', 'u', 'A', "ABC", "BAC"},
        {"handler added during the raise is called in it", "AB", 'A', 'r', 'D', "ABD", "ABD"},
        {"handler added by the last handler is called", "AB", 'B', 'r', 'C', "ABC", "ABC"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The recorder of the previous row is already destroyed, so its handlers must go before
        // anything is raised again.
        bus.Uninit();
        Recorder rec;
        for (const char* c = row.registered; *c; ++c) {
            bus.Register(kEvt, rec.F(*c));
        }
        // Limits the change to one time over both raises. Without it, the second raise of the row
        // that adds D would register D again and log ABDD. Rows without a change have `when` set
        // to 0, which matches no handler.
        bool done = false;
        rec.onCall = [&](char c) {
            if (done || c != row.when) {
                return;
            }
            done = true;
            if (row.op == 'u') {
                bus.Unregister(kEvt, rec.F(row.target));
            } else {
                bus.Register(kEvt, rec.F(row.target));
            }
        };
        bus.Trigger(kEvt, {});
        EXPECT_EQ(rec.log, row.expectedFirstRaise);
        rec.log.clear();
        bus.Trigger(kEvt, {});
        EXPECT_EQ(rec.log, row.expectedSecondRaise);
    }
}

TEST_F(EventBusTest, LastRemovalDropsTheNameAndARaiseKeepsWalkingItsOwnList)
{
    Recorder rec;
    bus.Register(kEvt, rec.F('A'));
    bus.Register(kEvt, rec.F('B'));
    // A removes both handlers (dropping the name) and registers C: C lands in a new list, so
    // this raise neither reaches B nor C.
    rec.onCall = [&](char c) {
        if (c == 'A') {
            rec.onCall = nullptr;
            bus.Unregister(kEvt, rec.F('A'));
            bus.Unregister(kEvt, rec.F('B'));
            // Removing the last handler removes the name's entry too, not just the handler, so a
            // later Register starts a new list.
            EXPECT_FALSE(bus.HasEvent(kEvt));
            bus.Register(kEvt, rec.F('C'));
        }
    };
    bus.Trigger(kEvt);
    // The running raise still walks the old list, which is empty by now, so it ends after A even
    // though C is registered under the same name.
    EXPECT_EQ(rec.log, "A");
    EXPECT_EQ(bus.HandlerCount(kEvt), 1);
    rec.log.clear();
    bus.Trigger(kEvt);
    EXPECT_EQ(rec.log, "C");

    bus.Unregister(kEvt, rec.F('C'));
    EXPECT_FALSE(bus.HasEvent(kEvt));
    // The bus counts names that have handlers, so dropping the last handler of the sole name
    // brings it to zero.
    EXPECT_EQ(bus.EventCount(), 0);
}

TEST_F(EventBusTest, UnregisterMatchesTheSameMethodOnTheSameObjectOnly)
{
    Recorder one;
    Recorder two;
    bus.Register(kEvt, one.F('A'));
    bus.Register(kEvt, one.F('A'));
    bus.Unregister(kEvt, two.F('A'));  // another object
    bus.Unregister(kEvt, one.F('B'));  // another method
    bus.Unregister("EVT_OTHER", one.F('A'));
    EXPECT_EQ(bus.HandlerCount(kEvt), 2);
    // Takes away one of the two equal registrations, not both, so each Register needs its own
    // Unregister.
    bus.Unregister(kEvt, one.F('A'));
    EXPECT_EQ(bus.HandlerCount(kEvt), 1);
    bus.Trigger(kEvt);
    EXPECT_EQ(one.log, "A");

    EXPECT_TRUE(EventFunc(&one, &Recorder::A) == EventFunc(&one, &Recorder::A));
    EXPECT_FALSE(EventFunc(&one, &Recorder::A) == EventFunc(&two, &Recorder::A));
    EXPECT_FALSE(EventFunc(&one, &Recorder::A) == EventFunc(&one, &Recorder::B));
    int owner = 0;
    // Lambdas have no equality of their own, so a keyed handler is identified by its owner and
    // tag. Two separately built ones with tag 1 are equal, while tag 2 on the same owner is a
    // different handler.
    auto keyed = [&](int tag) { return EventFunc::Keyed(&owner, tag, [](const engine::Args&) {}); };
    EXPECT_TRUE(keyed(1) == keyed(1));
    EXPECT_FALSE(keyed(1) == keyed(2));
    EXPECT_FALSE(keyed(1) == EventFunc(&one, &Recorder::A));
}

TEST_F(EventBusTest, ArgumentsReachHandlersUnchangedAndMissingPositionsAreTolerated)
{
    engine::Args seen;
    int calls = 0;
    int owner = 0;
    bus.Register(kEvt, EventFunc::Keyed(&owner, 0, [&](const engine::Args& a) {
                     // Copies the arguments so they can be checked after Trigger has returned.
                     seen = a;
                     ++calls;
                 }));
    bus.Trigger(kEvt, {engine::Value(uint32_t{7}), engine::Value(true), engine::Value("text")});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(engine::ArgUInt(seen, 0), 7u);
    EXPECT_TRUE(engine::ArgBool(seen, 1));
    EXPECT_EQ(engine::ArgString(seen, 2), "text");
    // Position 5 is past the three arguments, so the given fallback 1.5 comes back instead of an
    // error.
    EXPECT_EQ(engine::ArgFloat(seen, 5, 1.5f), 1.5f);
    bus.Trigger(kEvt);
    EXPECT_EQ(calls, 2);
    // The raise without arguments still reached the handler and replaced the earlier copy with an
    // empty list.
    EXPECT_TRUE(seen.empty());
    bus.Trigger("EVT_NOBODY", {engine::Value(1)});  // no handlers: nothing happens
}

TEST_F(EventBusTest, AThrowingHandlerEndsTheRaiseAndKeepsRegistrations)
{
    Recorder rec;
    bus.Register(kEvt, rec.F('A'));
    bus.Register(kEvt, rec.F('B'));
    rec.onCall = [](char c) {
        if (c == 'A') {
            throw std::runtime_error("handler failed");
        }
    };
    // The exception passes through Trigger to the caller. B is not reached in this raise, but both
    // handlers stay registered for the next one.
    EXPECT_THROW(bus.Trigger(kEvt), std::runtime_error);
    EXPECT_EQ(rec.log, "A");
    EXPECT_EQ(bus.HandlerCount(kEvt), 2);
}

TEST(EventNames, TablesHoldEveryNameWithItsOwnText)
{
    const auto& names = EventName::All();
    EXPECT_EQ(names.size(), 78u);
    // A set drops duplicates, so an equal size means that no two events share a text. A shared
    // text would send one event to the other's handlers. Adding or removing a name means changing
    // both counts here.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), 78u);
    // The text need not equal the constant's name: this one has an extra letter at the end.
    // Register and raise through the constant, since a typed-out name would not match.
    EXPECT_STREQ(EventName::EVENT_SPEED_UP_BEGIN, "EVENT_SPEED_UP_BEGINs");
    EXPECT_STREQ(EventName::EVENT_APPLICATION_PAUSE, "EVENT_APPLICATION_PAUSE");
    // Fixes the two ends of the table, so reordering them also fails the test.
    EXPECT_EQ(names.front(), "EVENT_GAME_PREV_ENTER_HALL");
    EXPECT_EQ(names.back(), "EVENT_CLICK_PENDANT_ITEM_IN_CUREQUIPVIEW");
    for (std::string_view n : names) {
        EXPECT_EQ(n.substr(0, 6), "EVENT_");
    }

    const auto battle = GameEvent::All();
    EXPECT_EQ(battle.size(), 35u);
    EXPECT_EQ(std::set<std::string_view>(battle.begin(), battle.end()).size(), 35u);
    EXPECT_STREQ(GameEvent::GAME_START, "GAME_START");
    EXPECT_STREQ(GameEvent::GAME_DESTROY_FAILED_TARGET, "GAME_DESTROY_FAILED_TARGET");
    EXPECT_EQ(GameEvent::EVENT_CANCLE_REALOD_POWERFUL_BULLET, "EVENT_CANCLE_REALOD_POWERFUL_BULLET");
}

class PlainManager : public SingleManger<PlainManager> {
public:
    PlainManager() { ++constructed; }
    // This override alone would hide the base class's Init that takes a callback. The using line
    // below brings it back, and the singleton test calls it.
    void Init() override {}
    using SingleManger<PlainManager>::Init;
    void Uninit() override {}
    bool called() const { return static_cast<bool>(mCallBack); }
    void Finish(bool ok) { mCallBack(ok); }
    // Counts every construction, direct ones included, so it can show that a second Instance()
    // call built nothing.
    static inline int constructed = 0;
};

TEST(Singletons, PlainInstanceIsMadeOnceAndASecondConstructionIsReported)
{
    std::vector<std::string> errors;
    // The sink writes to the local `errors`, so the old sink must be back before this test ends.
    auto old = engine::Debug::SetSink([&](engine::LogLevel level, std::string_view msg, const engine::Object*) {
        if (level == engine::LogLevel::Error) {
            errors.emplace_back(msg);
        }
    });
    PlainManager& a = PlainManager::Instance();
    PlainManager& b = PlainManager::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(PlainManager::constructed, 1);
    EXPECT_TRUE(errors.empty());
    {
        // The base class notices during construction that an instance is already stored and logs
        // an error instead of stopping. The inner scope destroys the object while the sink is
        // still active, so the count of one also shows that destruction logs nothing.
        PlainManager extra;  // a direct construction next to the stored instance
    }
    engine::Debug::SetSink(old);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "This PlainManager Singleton Instance is not null !!!");

    bool result = false;
    // Init just stores the callback here. `result` changes when Finish calls it, which is why
    // called() is checked first.
    a.Init([&](bool ok) { result = ok; });
    ASSERT_TRUE(a.called());
    a.Finish(true);
    EXPECT_TRUE(result);
}

TEST(Singletons, ComponentInstanceSurvivesScenesAndIsRemadeAfterDestruction)
{
    engine::Runtime::Reset();
    TimerManager* first = TimerManager::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name(), "TimerManager");
    // Objects in this scene are kept when another scene is loaded, so the manager lives on across
    // scene changes.
    EXPECT_EQ(first->gameObject()->scene(), engine::Runtime::dontDestroyOnLoadScene());
    EXPECT_EQ(TimerManager::Instance(), first);

    // From here on `first` points to a destroyed component and must not be used.
    engine::Object::DestroyImmediate(first->gameObject());
    // InstanceIfAlive reports null without making a new manager, so this check has to come before
    // Instance(), which creates one.
    EXPECT_EQ(TimerManager::InstanceIfAlive(), nullptr);
    TimerManager* second = TimerManager::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject()->name(), "TimerManager");
    engine::Runtime::Reset();
}

}  // namespace
