#pragma once
// Shared by the resource tests: a probe component that records what it sees when it wakes, and a
// fixture that resets the world and points the resource folder at the test fixtures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/resources/TextAsset.h"
#include "tests/support/BuildPaths.h"

namespace restest {

/// Records, at Awake, its label and what its references show at that moment.
class TestProbe : public engine::Behaviour {
public:
    float speed = 0.0f;
    std::string label;
    engine::Ref<engine::GameObject> target;
    engine::Ref<TestProbe> peer;
    std::shared_ptr<engine::TextAsset> text;

    static std::vector<std::string>& AwakeLog()
    {
        static std::vector<std::string> log;
        return log;
    }
    void Awake() override
    {
        std::string seen = label + " peer=" + (peer ? peer->label : "-") + " target=" + (target ? target->name() : "-");
        AwakeLog().push_back(seen);
    }
};

inline void RegisterProbe()
{
    engine::RegisterCoreTypes();
    engine::Reflect<TestProbe>("TestProbe")
        .Base<engine::Behaviour>()
        .Field("speed", &TestProbe::speed)
        .Field("label", &TestProbe::label)
        .Field("target", &TestProbe::target)
        .Field("peer", &TestProbe::peer)
        .Field("text", &TestProbe::text);
}

/// Fresh world, probe registered, fixtures as the resource folder, log lines captured.
class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        engine::Resources::ClearCache();
        engine::ResourceFolder::SetRoot(buildpaths::Source("tests/engine/resources/fixtures"));
        RegisterProbe();
        TestProbe::AwakeLog().clear();
        mOldSink = engine::Debug::SetSink([this](engine::LogLevel level, std::string_view msg, const engine::Object*) {
            if (level == engine::LogLevel::Error) errors.emplace_back(msg);
        });
    }
    void TearDown() override
    {
        engine::Debug::SetSink(mOldSink);
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        engine::Resources::ClearCache();
    }
    static void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) engine::Runtime::Frame(1.0 / 60.0);
    }

    std::vector<std::string> errors;

private:
    engine::Debug::Sink mOldSink;
};

}  // namespace restest
