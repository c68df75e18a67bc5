// The in-game log viewer of test builds: the game's log lines reach it with their level, the level
// buttons filter them, the list scrolls and follows new lines, and the test-tool setting decides
// whether the start scene's viewer is switched on at all.

#include "data/net/ClientConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Runtime.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/widgets/LogViewer.h"
#include "engine/platform/Screen.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneManager.h"
#include "engine/settings/Settings.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "framework/services/Log.h"
#include "app/startup/ReporterConfig.h"
#include "app/startup/StartupTypes.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::LogViewer;
using engine::LogViewerLevel;

namespace {

/// A bare runtime with one viewer; the game's log goes to a quiet sink.
struct ViewerWorld {
    // Held by pointer so that the constructor can create the host after the resets in its body,
    // and the destructor can release it at a chosen point.
    std::unique_ptr<engine::HeadlessHost> host;
    LogViewer* viewer = nullptr;

    // The engine's runtime, scenes, events and log feed are static state shared by the tests of
    // this program, so each world starts by resetting them. The host comes last, on top of the
    // cleared state.
    ViewerWorld()
    {
        RegisterStartupTypes();
        engine::Runtime::Reset();
        engine::SceneManager::Reset();
        engine::EventSystem::Reset();
        // With capture off at the start, a later IsCapturing() of true can only come from a viewer
        // made in this world.
        engine::LogViewerFeed::SetCapture(false);
        engine::LogViewerFeed::Clear();
        // The sink drops its lines, yet the viewer still receives them, so the feed does not
        // depend on what the sink does.
        Log::SetSink([](LogType, const std::string&, const engine::Object*) {});
        // Debug lets lines of all four levels through. A higher setting left by another test would
        // drop some before they reach the viewer.
        Log::SetLogLevel(LogType::Debug);
        host = std::make_unique<engine::HeadlessHost>();
    }
    // The runtime is reset while the host still exists, and only then is the host released. The
    // sink and the feed outlive the world, so both are put back by hand.
    ~ViewerWorld()
    {
        engine::Runtime::Reset();
        host.reset();
        Log::SetSink(nullptr);
        engine::LogViewerFeed::SetCapture(false);
        engine::LogViewerFeed::Clear();
    }
    // Steps one frame before returning, so the tests get a viewer that is already capturing and
    // has its buttons. The pointer does not own the viewer: it is no longer valid once the
    // viewer's object is destroyed.
    LogViewer* MakeViewer()
    {
        engine::GameObject* go = engine::GameObject::Create("Reporter");
        viewer = go->AddComponent<LogViewer>();
        host->Step(1);
        return viewer;
    }
    // Turns the levels into names, so that one comparison checks both count and order and a
    // failure prints words.
    static std::vector<std::string> Levels(const std::vector<LogViewer::Line>& lines)
    {
        std::vector<std::string> out;
        for (const auto& line : lines) {
            out.push_back(LogViewer::LevelName(line.level));
        }
        return out;
    }
};

// The size check comes first because the unsigned subtraction would wrap for a tail longer than
// the text. For "[Error] boom" and "boom" the comparison starts at 12 - 4 = 8.
bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(ReporterLogViewer, GameLogLinesAppearWithTheirLevel)
{
    ViewerWorld world;
    LogViewer* viewer = world.MakeViewer();
    // Checked before the first line is logged, because lines logged without capture are not kept.
    ASSERT_TRUE(engine::LogViewerFeed::IsCapturing());
    Log::Error("boom");
    Log::Warning("careful");
    Log::Info("hello");
    Log::Debug("details");
    // A platform line gets no time or level prefix, so its text is compared whole below, but it
    // still carries a level and counts as Info.
    Log::PlatformLog(LogType::Info, "raw platform line");
    // Only the single line between the two SetLogLevel calls is affected. An Info line is below
    // Warning and is dropped at the log, before the viewer's own level filter.
    Log::SetLogLevel(LogType::Warning);
    Log::Info("filtered out by the log level");  // never printed, never shown
    Log::SetLogLevel(LogType::Debug);
    world.host->Step(1);

    const auto lines = viewer->VisibleLines();
    ASSERT_EQ(lines.size(), 5u);
    // The lines stay in the order they were logged and are not grouped by level.
    EXPECT_EQ(ViewerWorld::Levels(lines), (std::vector<std::string>{"Error", "Warning", "Info", "Debug", "Info"}));
    // Only the end is compared, since the front of a game log line is a prefix whose content this
    // test leaves open.
    EXPECT_TRUE(EndsWith(lines[0].text, "] [Error] boom")) << lines[0].text;
    EXPECT_TRUE(EndsWith(lines[3].text, "] [Debug] details")) << lines[3].text;
    EXPECT_EQ(lines[4].text, "raw platform line");
    // "hello" and the platform line make 2; the filtered line would have made it 3.
    EXPECT_EQ(viewer->Count(LogViewerLevel::Info), 2);
    // The rows show the same lines, top to bottom.
    const auto rows = viewer->RowTexts();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], lines[0].text);
    EXPECT_EQ(rows[4], "raw platform line");
    ASSERT_NE(viewer->canvasObject(), nullptr);
    auto* canvas = viewer->canvasObject()->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::Canvas::RenderMode::ScreenSpaceOverlay);
}

TEST(ReporterLogViewer, WithoutCaptureNothingIsKept)
{
    ViewerWorld world;
    // Logged while capture is off. A viewer made afterwards must not receive it late.
    Log::Error("before any viewer");
    EXPECT_FALSE(engine::LogViewerFeed::IsCapturing());
    LogViewer* viewer = world.MakeViewer();
    world.host->Step(1);
    EXPECT_TRUE(viewer->VisibleLines().empty());
}

TEST(ReporterLogViewer, LevelButtonsFilterAndKeepCounting)
{
    ViewerWorld world;
    LogViewer* viewer = world.MakeViewer();
    for (int i = 0; i < 3; ++i) {
        Log::Error("e" + std::to_string(i));
        Log::Info("i" + std::to_string(i));
    }
    Log::Warning("w");
    world.host->Step(1);
    // Three errors, three infos and one warning make 7.
    ASSERT_EQ(viewer->VisibleLines().size(), 7u);

    engine::Button* errors = viewer->levelButton(LogViewerLevel::Error);
    ASSERT_NE(errors, nullptr);
    // Pressing a level button toggles that level, and IsLevelShown reflects it at once, without a
    // step.
    errors->Press();
    EXPECT_FALSE(viewer->IsLevelShown(LogViewerLevel::Error));
    viewer->levelButton(LogViewerLevel::Info)->Press();
    world.host->Step(1);
    auto lines = viewer->VisibleLines();
    // With errors and infos hidden, 7 - 3 - 3 leaves the one warning.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogViewerLevel::Warning);
    EXPECT_EQ(viewer->RowTexts().size(), 1u);

    // Hidden levels still count the lines that arrive, and show them once switched back on.
    Log::Error("e3");
    world.host->Step(1);
    EXPECT_EQ(viewer->VisibleLines().size(), 1u);
    // The count covers the three earlier errors and "e3", although none of them is listed at this
    // moment.
    EXPECT_EQ(viewer->Count(LogViewerLevel::Error), 4);
    errors->Press();
    world.host->Step(1);
    lines = viewer->VisibleLines();
    // Four errors and the warning are listed again, while the infos stay hidden. "e3" arrived last
    // and so comes last, which shows that hidden lines keep their place in the order.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_TRUE(EndsWith(lines.back().text, "e3"));

    // Clearing empties the list and also sets the counts back to zero.
    viewer->clearButton()->Press();
    world.host->Step(1);
    EXPECT_TRUE(viewer->VisibleLines().empty());
    EXPECT_EQ(viewer->Count(LogViewerLevel::Error), 0);
}

TEST(ReporterLogViewer, ScrollsFollowsNewLinesAndStopsFollowingWhenScrolledBack)
{
    ViewerWorld world;
    LogViewer* viewer = world.MakeViewer();
    // Each line carries its own index, so a row's text tells which line is at that position.
    for (int i = 0; i < 100; ++i) {
        Log::PlatformLog(LogType::Info, "line " + std::to_string(i));
    }
    world.host->Step(1);
    const auto rows = viewer->RowTexts();
    ASSERT_FALSE(rows.empty());
    // There must be more lines than rows, otherwise there would be nothing to scroll and the
    // checks below would prove nothing.
    ASSERT_LT(rows.size(), 100u);
    // Following: the newest line is on the last row shown.
    EXPECT_TRUE(viewer->IsFollowing());
    EXPECT_EQ(rows.back(), "line 99");
    EXPECT_GT(viewer->FirstRowIndex(), 0);

    // Scrolling away from the end stops the following; no separate call is needed.
    viewer->ScrollToTop();
    world.host->Step(1);
    EXPECT_EQ(viewer->FirstRowIndex(), 0);
    EXPECT_EQ(viewer->RowTexts().front(), "line 0");
    EXPECT_FALSE(viewer->IsFollowing());
    Log::PlatformLog(LogType::Info, "line 100");
    world.host->Step(1);
    EXPECT_EQ(viewer->RowTexts().front(), "line 0");  // a reader scrolled back is not pulled away

    // Relative to the current first row: 0 + 10 = 10.
    viewer->ScrollByRows(10);
    world.host->Step(1);
    EXPECT_EQ(viewer->FirstRowIndex(), 10);
    EXPECT_EQ(viewer->RowTexts().front(), "line 10");
    // 10 - 50 would be -40, so the first row stops at 0.
    viewer->ScrollByRows(-50);  // clamped at the top
    world.host->Step(1);
    EXPECT_EQ(viewer->FirstRowIndex(), 0);

    // Going to the bottom turns following on again, so the line logged right after it is on the
    // last row one step later.
    viewer->ScrollToBottom();
    Log::PlatformLog(LogType::Info, "line 101");
    world.host->Step(1);
    EXPECT_TRUE(viewer->IsFollowing());
    EXPECT_EQ(viewer->RowTexts().back(), "line 101");
}

TEST(ReporterLogViewer, DraggingTheListScrollsIt)
{
    ViewerWorld world;
    LogViewer* viewer = world.MakeViewer();
    for (int i = 0; i < 100; ++i) {
        Log::PlatformLog(LogType::Info, "line " + std::to_string(i));
    }
    world.host->Step(2);
    const int following = viewer->FirstRowIndex();
    // Following must have moved the list well away from the top, or a drag towards older lines
    // would have no room to show.
    ASSERT_GT(following, 20);
    // The list sits in the upper half of the screen (screen y runs upwards); pulling the list
    // down shows older lines.
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    // The pointer stays at half the width and moves down by a fifth of the height, for example
    // from y 850 to y 650 on a screen 1000 high.
    world.host->Drag({w * 0.5f, h * 0.85f}, {w * 0.5f, h * 0.65f}, 8);
    world.host->Step(3);
    // Only the direction is checked, because the number of rows moved depends on the screen and
    // row heights.
    EXPECT_LT(viewer->FirstRowIndex(), following);
    EXPECT_FALSE(viewer->IsFollowing());
}

TEST(ReporterLogViewer, FoldsIntoItsTabAndOpensAgain)
{
    ViewerWorld world;
    LogViewer* viewer = world.MakeViewer();
    viewer->foldButton()->Press();
    EXPECT_TRUE(viewer->IsFolded());
    // activeInHierarchy also covers a parent that was switched off, so the check holds whichever
    // object the fold hides.
    EXPECT_FALSE(viewer->scrollRect()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(viewer->tabButton()->gameObject()->activeInHierarchy());
    viewer->tabButton()->Press();
    EXPECT_FALSE(viewer->IsFolded());
    EXPECT_TRUE(viewer->scrollRect()->gameObject()->activeInHierarchy());

    // Switching the viewer's object off hides its canvas; destroying it removes the canvas.
    viewer->gameObject()->SetActive(false);
    engine::GameObject* canvas = viewer->canvasObject();
    // activeSelf is the canvas object's own flag, so the viewer has to switch the canvas itself;
    // an inactive parent would not change this flag.
    EXPECT_FALSE(canvas->activeSelf());
    viewer->gameObject()->SetActive(true);
    EXPECT_TRUE(canvas->activeSelf());
    // The Ref yields null once its object is gone, whereas the raw canvas pointer could not be
    // tested after the destruction.
    engine::Ref<engine::GameObject> canvasRef(canvas);
    engine::Object::Destroy(viewer->gameObject());
    world.host->Step(1);
    EXPECT_EQ(canvasRef.Get(), nullptr);
}

TEST(ReporterLogViewer, TheTestToolSettingSwitchesTheStartSceneViewerOn)
{
    // These settings are global and are not reset by ViewerWorld, so the test removes its key at
    // the end.
    auto& settings = engine::Settings::Global();
    struct Case {
        const char* value;  // nullptr: unset
        bool on;
    } cases[] = {{nullptr, false}, {"false", false}, {"true", true}, {"maybe", false}};
    for (const Case& c : cases) {
        // Names the case in a failure message; the null value needs a word of its own because it
        // cannot become a string.
        SCOPED_TRACE(c.value ? c.value : "unset");
        if (c.value) {
            settings.Set("EnableTestTool", c.value);
        } else {
            settings.Unset("EnableTestTool");
        }
        // A value that is not a boolean, such as "maybe", counts as off.
        EXPECT_EQ(ClientConfig::IsEnableTestTool(), c.on);

        // A new world for each case turns capture off again, so a viewer from the "true" case
        // cannot affect the "maybe" case.
        ViewerWorld world;
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
        // The start scene without waking its start-up: only the reporter and its viewer matter.
        engine::GameObject* main = engine::GameObject::Create("Main");
        engine::GameObject* target = engine::GameObject::Create("Reporter", main->transform());
        // Switched off before the viewer is added, so that the viewer does not wake until the
        // reporter decides.
        target->SetActive(false);
        target->AddComponent<LogViewer>();
        // The parent is off while the reporter is added, which leaves time to set its target.
        // Switching it on again lets the reporter wake with the target in place.
        main->SetActive(false);
        auto* reporter = main->AddComponent<ReporterConfig>();
        reporter->target = engine::Ref<engine::GameObject>(target);
        main->SetActive(true);
        world.host->Step(1);
        EXPECT_EQ(target->activeSelf(), c.on);
        EXPECT_EQ(engine::LogViewerFeed::IsCapturing(), c.on);
        // When the setting is on, the reporter's object is also kept across scene changes; when it
        // is off, it stays in its ordinary scene.
        EXPECT_EQ(main->scene()->isDontDestroyOnLoad(), c.on);
    }
    settings.Unset("EnableTestTool");
}

TEST(ReporterLogViewer, ShippedSettingsKeepTheTestToolsOff)
{
    // A separate Settings object with an empty environment lookup, so neither the global values
    // nor the machine's environment can hide what the file says.
    engine::Settings settings;
    settings.SetEnvironmentLookup({});
    ASSERT_TRUE(settings.LoadFile(buildpaths::Source("settings.json").string()));
    EXPECT_TRUE(settings.Has("EnableTestTool"));
    // The fallback is true, so a result of false has to come from the file.
    EXPECT_FALSE(settings.GetBool("EnableTestTool", true));
    EXPECT_TRUE(settings.Problems().empty());
}

TEST(ReporterLogViewer, TheStartSceneCarriesTheViewerAsTheReporterTarget)
{
    ViewerWorld world;
    engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
    engine::Resources::ClearCache();
    // Set before the load, because the reporter makes its decision while the scene is being loaded
    // and no frame is stepped afterwards.
    engine::Settings::Global().Set("EnableTestTool", "true");
    // Loaded, not stepped: the start-up itself never runs here.
    ASSERT_NE(engine::SceneManager::LoadSceneImmediate("InitScene"), nullptr);
    auto* reporter = engine::GameObject::FindObjectOfType<ReporterConfig>(true);
    ASSERT_NE(reporter, nullptr);
    ASSERT_NE(reporter->target.Get(), nullptr);
    EXPECT_NE(reporter->target->GetComponent<LogViewer>(), nullptr);
    EXPECT_TRUE(reporter->target->activeSelf());
    EXPECT_TRUE(engine::LogViewerFeed::IsCapturing());
    engine::Settings::Global().Unset("EnableTestTool");
    // The loaded scene is dropped here, scene manager included, because the world's destructor
    // resets only the runtime.
    engine::Runtime::Reset();
    engine::SceneManager::Reset();
}
