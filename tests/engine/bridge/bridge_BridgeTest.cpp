// The Java-bridge stand-in: classes by name, loosely typed calls, messages back to scene objects.
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaClass.h"
#include "engine/bridge/JavaInstance.h"
#include "engine/bridge/JavaObject.h"
#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/reflect/Reflect.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using engine::Args;
using engine::Value;

/// A class with a counter instance, a static sum and a static field.
class CounterClass : public engine::JavaClass {
public:
    CounterClass() : JavaClass("com.example.Counter") {}

    class Instance : public engine::JavaInstance {
    public:
        // The instance shares ownership of its class, which is what lets it go on working after
        // the class is unregistered.
        Instance(std::shared_ptr<JavaClass> owner, int start) : JavaInstance(std::move(owner)), count(start) {}
        bool Call(std::string_view method, const Args& args, Value& result) override
        {
            if (method == "Add") {
                // A call without an argument adds the default of 1, so from 15 a bare Add gives
                // 16.
                count += engine::ArgInt(args, 0, 1);
                result = Value(count);
                return true;
            }
            // False means the method isn't known here; the caller then gets an empty value and a
            // warning is logged.
            return false;
        }
        int count;
    };

    std::shared_ptr<engine::JavaInstance> NewInstance(const Args& args) override
    {
        // Returning null refuses construction, which leaves the JavaObject invalid. The tests use
        // two arguments to reach this case.
        if (args.size() > 1) {
            return nullptr;
        }
        // shared_from_this needs the class object itself to be owned by a shared_ptr, so register
        // it through make_shared as SetUp does.
        return std::make_shared<Instance>(shared_from_this(), engine::ArgInt(args, 0));
    }
    bool CallStatic(std::string_view method, const Args& args, Value& result) override
    {
        if (method == "Sum") {
            // Added in 64 bits: the test passes 2^40, which a 32-bit argument could not carry.
            result = Value(engine::ArgInt64(args, 0) + engine::ArgInt64(args, 1));
            return true;
        }
        return false;
    }
    bool GetStatic(std::string_view field, Value& result) override
    {
        if (field == "VERSION") {
            result = Value("7");
            return true;
        }
        return false;
    }
};

class Listener : public engine::Behaviour {
public:
    void OnLoadFinish(std::string text) { received.push_back(std::move(text)); }
    std::vector<std::string> received;
};

class BridgeTest : public ::testing::Test {
protected:
    // Runs once for the suite, as the type registration doesn't change between tests. Messages
    // name their method as text, so the listener's handler has to be registered under that name.
    static void SetUpTestSuite()
    {
        engine::RegisterCoreTypes();
        engine::Reflect<Listener>("BridgeTestListener")
            .Base<engine::Behaviour>()
            .Method("OnLoadFinish", &Listener::OnLoadFinish);
    }
    void SetUp() override
    {
        engine::Runtime::Reset();
        engine::JavaBridge::ClearClasses();
        engine::JavaBridge::ClearMessages();
        engine::JavaBridge::RegisterClass(std::make_shared<CounterClass>());
        // Collects warnings so tests can count them; other levels are dropped. The former sink is
        // kept because this one refers to the fixture and must be replaced before the fixture is
        // gone.
        mOld = engine::Debug::SetSink([this](engine::LogLevel level, std::string_view msg, const engine::Object*) {
            if (level == engine::LogLevel::Warning) {
                warnings.emplace_back(msg);
            }
        });
    }
    void TearDown() override
    {
        engine::Debug::SetSink(mOld);
        engine::JavaBridge::ClearClasses();
        engine::JavaBridge::ClearMessages();
        engine::Runtime::Reset();
    }
    std::vector<std::string> warnings;
    engine::Debug::Sink mOld;
};

TEST_F(BridgeTest, ObjectsAreMadeByClassNameAndCalledByMethodName)
{
    engine::JavaObject counter("com.example.Counter", {Value(10)});
    ASSERT_TRUE(counter.valid());
    EXPECT_EQ(counter.Call("Add", {Value(5)}).AsInt(), 15);
    EXPECT_EQ(counter.Call("Add").AsInt(), 16);
    // A static method can be reached through an instance as well as by class name alone, as the
    // calls below do.
    EXPECT_EQ(counter.CallStatic("Sum", {Value(int64_t{1} << 40), Value(2)}).AsInt64(), (int64_t{1} << 40) + 2);
    EXPECT_EQ(counter.GetStatic("VERSION").AsString(), "7");
    EXPECT_EQ(engine::JavaObject::CallStaticOn("com.example.Counter", "Sum", {Value(2), Value(3)}).AsInt64(), 5);
    EXPECT_EQ(engine::JavaObject::GetStaticOn("com.example.Counter", "VERSION").AsString(), "7");
    EXPECT_TRUE(warnings.empty());

    // Failures give an empty value and a warning, never a crash.
    EXPECT_TRUE(counter.Call("Nope").isNull());
    EXPECT_TRUE(counter.GetStatic("NOPE").isNull());
    engine::JavaObject missing("com.example.Missing");
    EXPECT_FALSE(missing.valid());
    EXPECT_TRUE(missing.Call("Add").isNull());
    EXPECT_TRUE(missing.CallStatic("Sum").isNull());
    engine::JavaObject badCtor("com.example.Counter", {Value(1), Value(2)});
    EXPECT_FALSE(badCtor.valid());
    // One warning for each of the six failing steps: the unknown method, the unknown field, the
    // missing class, the two calls on its invalid object, and the refused constructor.
    EXPECT_EQ(warnings.size(), 6u);

    // An instance keeps its class alive after the registry forgets it.
    engine::JavaBridge::UnregisterClass("com.example.Counter");
    EXPECT_EQ(engine::JavaBridge::FindClass("com.example.Counter"), nullptr);
    // The count goes on from 16, so this is the same instance and not a new one.
    EXPECT_EQ(counter.Call("Add").AsInt(), 17);
}

TEST_F(BridgeTest, MessagesReachNamedObjectsOnTheMainThreadInTheNextFrame)
{
    engine::JavaBridge::Install();
    engine::HeadlessHost host;
    auto* listener = engine::GameObject::Create("MiListener")->AddComponent<Listener>();

    // Sent from another thread and joined before the checks, so the empty list shows that sending
    // merely queues the message. The one for an object that doesn't exist is queued like the
    // others and found undeliverable on delivery.
    std::thread worker([] {
        engine::JavaBridge::SendMessageToScene("MiListener", "OnLoadFinish", "ok");
        engine::JavaBridge::SendMessageToScene("Nobody", "OnLoadFinish", "lost");
        engine::JavaBridge::SendMessageToScene("MiListener", "OnLoadFinish", "second");
    });
    worker.join();
    EXPECT_TRUE(listener->received.empty());
    EXPECT_EQ(engine::JavaBridge::PendingMessageCount(), 3u);
    // One step empties the queue in sending order. The lost message costs a warning but doesn't
    // hold up the one behind it.
    host.Step();
    EXPECT_EQ(listener->received, (std::vector<std::string>{"ok", "second"}));
    EXPECT_EQ(engine::JavaBridge::PendingMessageCount(), 0u);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Nobody"), std::string::npos);

    // An object without a handler of that name still takes the message (no receiver is fine).
    engine::JavaBridge::SendMessageToScene("MiListener", "NoSuchMethod", "x");
    // Delivery can also be run directly, without a frame, and returns how many messages it handed
    // over.
    EXPECT_EQ(engine::JavaBridge::DeliverMessages(), 1u);
}

TEST_F(BridgeTest, DesktopNativeHelperAnswersVersionAndBack)
{
    // SetUp cleared the registry and put back just the counter class, so the helper has to be
    // registered here.
    engine::DesktopNativeUtil::Register();
    engine::JavaObject native(engine::DesktopNativeUtil::kClassName);
    ASSERT_TRUE(native.valid());
    EXPECT_EQ(native.Call("GetVersion").AsString(), engine::DesktopNativeUtil::BuildVersion());
    EXPECT_FALSE(engine::Application::quitRequested());
    // Escape raises the quit flag and returns; the process runs on, which is why the flag can be
    // checked next.
    native.CallStatic("Escape");
    EXPECT_TRUE(engine::Application::quitRequested());
}

}  // namespace
