// The simulated rewarded-video SDK on the Java bridge and the built edition's adapter over it:
// scripted answers arrive in a later frame through "MiListener", never inside the call.

#include <gtest/gtest.h>

#include "engine/bridge/DesktopMiCaller.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Clock.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/settings/Settings.h"
#include "app/startup/StartupTypes.h"
#include "sdk/mi/MiCaller.h"
#include "sdk/mi/MiManager.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::DesktopMiCaller;
using Names = std::vector<std::string>;

// Runs the adapter without a window: MiManager calls the scripted SDK over the Java bridge, the
// SDK records the call names, and answers come back while the host steps frames. MiManager, the
// global settings, the bridge and the runtime outlive a single test, so SetUp and TearDown both
// reset them; otherwise a loaded slot, a script or a queued message would leak into the next test.
class MiAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterStartupTypes();
        engine::Runtime::Reset();
        engine::JavaBridge::ClearMessages();
        host = std::make_unique<engine::HeadlessHost>();
        engine::Settings::Global().SetEnvironmentLookup({});
        sdk = DesktopMiCaller::Register();
        sdk->ResetForTests();
        // Mode 0 lets the script alone decide the answer, with no picture that would have to be
        // closed first.
        sdk->SetPictureMode(0);
        // The reset leaves MiManager without a slot, in which state a play answers "error" at
        // once; Init creates the slot again, empty.
        MiManager::ResetForTests();
        MiManager::Init();
    }
    void TearDown() override
    {
        MiManager::ResetForTests();
        sdk->ResetForTests();
        // Unset here rather than in the test that sets them, so that they also go when an
        // assertion ends that test early.
        engine::Settings::Global().Unset("VideoAnswer");
        engine::Settings::Global().Unset("VideoLoadAnswer");
        // Reverse of SetUp: the host goes before the runtime is reset, and messages still queued
        // on the bridge are dropped last so that a late answer cannot reach the next test.
        host.reset();
        engine::Runtime::Reset();
        engine::JavaBridge::ClearMessages();
    }
    /// A callback that keeps what it was given.
    AdTextCallback Into(std::optional<std::string>& out)
    {
        // Keeps a reference, so the optional must live as long as frames are stepped with the
        // request open.
        return [&out](const std::string& text) { out = text; };
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) host->Step();
    }

    std::unique_ptr<engine::HeadlessHost> host;
    std::shared_ptr<DesktopMiCaller> sdk;
};

TEST_F(MiAdapterTest, ScriptParsingAcceptsDelaysAndRefusesUnknownWords)
{
    std::vector<DesktopMiCaller::Answer> out;
    ASSERT_TRUE(DesktopMiCaller::ParseScript("success@2, error ,close-early@0.25,none", DesktopMiCaller::PlayWords(), out));
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].word, "success");
    EXPECT_DOUBLE_EQ(out[0].delay, 2.0);
    EXPECT_EQ(out[1].word, "error");
    EXPECT_DOUBLE_EQ(out[2].delay, 0.25);
    // Refused in turn: an empty script, a load word among the play words, a missing delay, a
    // negative delay, an empty entry between commas and a delay that is no number.
    for (const char* bad : {"", "ok", "success@", "success@-1", "success,,error", "none@x"}) {
        EXPECT_FALSE(DesktopMiCaller::ParseScript(bad, DesktopMiCaller::PlayWords(), out)) << bad;
    }
    // "ok" was refused above and passes here, because the word list handed in decides what is
    // known.
    EXPECT_TRUE(DesktopMiCaller::ParseScript("ok,invalid,error@1,none", DesktopMiCaller::LoadWords(), out));
}

TEST_F(MiAdapterTest, AnswersArriveInALaterFrameAfterTheirDelay)
{
    sdk->Script("success", "ok@0.5");
    std::optional<std::string> load;
    MiManager::Load(Into(load));
    EXPECT_EQ(sdk->CallNames(), Names{"Load"});
    EXPECT_FALSE(load) << "never inside the call";
    Frames(2);
    EXPECT_FALSE(load) << "the delay is half a second of real time";
    host->StepSeconds(0.5);
    ASSERT_TRUE(load);
    // The caller hears "success" although the script says "ok": script words and callback words
    // are two vocabularies.
    EXPECT_EQ(*load, "success");
    EXPECT_TRUE(MiManager::Item->IsLoaded);

    // No delay: still one frame later.
    sdk->Script("", "ok");
    std::optional<std::string> again;
    MiManager::Load(Into(again));
    EXPECT_FALSE(again);
    Frames(1);
    EXPECT_EQ(again.value_or("-"), "success");
}

TEST_F(MiAdapterTest, PlayPathsAnswerOnceAndLoadTheNextVideoBeforeTheCallerHears)
{
    // Each row starts from an empty slot. For "success / ok" the first Load fills it, IsVideoValid
    // passes it, Play runs and the last Load fetches the next video. A failed load skips the check
    // and the play but still asks for another Load; an answer of nullopt means the caller heard
    // nothing within the six frames.
    struct Row {
        const char* play;
        const char* load;
        std::optional<std::string> answer;
        Names calls;
    };
    const Row rows[] = {
        {"success", "ok", "success", {"Load", "IsVideoValid", "Play", "Load"}},
        {"error", "ok", "error", {"Load", "IsVideoValid", "Play", "Load"}},
        {"close-early", "ok", "error", {"Load", "IsVideoValid", "Play", "Load"}},
        {"none", "ok", std::nullopt, {"Load", "IsVideoValid", "Play"}},
        {"success", "error", "error", {"Load", "Load"}},
        {"success", "none", std::nullopt, {"Load"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.play) + " / " + row.load);
        // Without a fresh slot, the video loaded at the end of the row before would remove the
        // leading "Load" from this row's calls.
        sdk->ResetForTests();
        sdk->SetPictureMode(0);
        sdk->Script(row.play, row.load);
        MiManager::ResetForTests();
        MiManager::Init();
        std::optional<std::string> answer;
        Names callsWhenAnswered;
        int answers = 0;
        MiManager::PlayVideo([&](const std::string& text) {
            answer = text;
            ++answers;
            // Copied inside the callback, since after the six frames the list would hold the
            // second Load whichever came first.
            callsWhenAnswered = sdk->CallNames();
        });
        Frames(6);
        EXPECT_EQ(answer, row.answer);
        EXPECT_LE(answers, 1);
        EXPECT_EQ(sdk->CallNames(), row.calls);
        if (answer) {
            EXPECT_EQ(callsWhenAnswered.back(), "Load") << "the next load is asked for first";
        }
    }
}

TEST_F(MiAdapterTest, AVideoNoLongerValidIsLoadedAgainAndThenPlays)
{
    // "invalid" loads like "ok" but fails the later IsVideoValid check; the second entry, "ok",
    // then answers the reload.
    sdk->Script("success", "invalid,ok");
    MiManager::PreloadVideo();
    Frames(2);
    ASSERT_TRUE(MiManager::Item->IsLoaded);
    std::optional<std::string> answer;
    MiManager::PlayVideo(Into(answer));
    Frames(6);
    EXPECT_EQ(answer.value_or("-"), "success");
    EXPECT_EQ(sdk->CallNames(), (Names{"Load", "IsVideoValid", "Load", "IsVideoValid", "Play", "Load"}));
}

TEST_F(MiAdapterTest, TwoPlaysDuringOneLoadOnlyTheSecondIsAnswered)
{
    sdk->Script("success", "ok@1");
    std::optional<std::string> first, second;
    // Both plays share the one running load, and the second callback replaces the first. Unlike
    // PlayVideo, Play does not ask for the next video, so the calls end at "Play".
    MiManager::Play(Into(first));
    MiManager::Play(Into(second));
    host->StepSeconds(1.5);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.value_or("-"), "success");
    EXPECT_EQ(sdk->CallNames(), (Names{"Load", "IsVideoValid", "Play"}));
}

TEST_F(MiAdapterTest, ALoadStuckForMoreThanTenSecondsIsBrokenByTheNextLoad)
{
    sdk->Script("success", "none,ok");
    const int64_t start = engine::Clock::UtcNowTicks();
    engine::Clock::SetFixedUtcNow(start);
    MiManager::PreloadVideo();
    engine::Clock::SetFixedUtcNow(start + MiManager::kStuckLoadTicks);
    MiManager::PreloadVideo();
    EXPECT_EQ(sdk->CallNames(), Names{"Load"}) << "10 s exactly: still waiting";
    // The limit itself still waits; one tick (100 ns) more sends "Break" and a new Load, which
    // takes the second script entry, "ok".
    engine::Clock::SetFixedUtcNow(start + MiManager::kStuckLoadTicks + 1);
    MiManager::PreloadVideo();
    EXPECT_EQ(sdk->CallNames(), (Names{"Load", "Break", "Load"}));
    Frames(2);
    EXPECT_TRUE(MiManager::Item->IsLoaded);
}

TEST_F(MiAdapterTest, StrayAnswersAndMissingPiecesAreHandledQuietly)
{
    // An answer with nobody waiting changes nothing but the slot state.
    MiManager::OnClose();
    MiManager::OnLoadFinish();
    EXPECT_TRUE(MiManager::Item->IsLoaded);

    // No slot: every request answers "error" at once.
    MiManager::ResetForTests();
    std::optional<std::string> answer;
    MiManager::PlayVideo(Into(answer));
    EXPECT_EQ(answer.value_or("-"), "error");

    // No Java class: the play loads and waits; nothing ever answers.
    engine::JavaBridge::UnregisterClass(DesktopMiCaller::kClassName);
    MiManager::Init();
    std::optional<std::string> waiting;
    MiManager::PlayVideo(Into(waiting));
    Frames(5);
    EXPECT_FALSE(waiting);
    EXPECT_TRUE(MiManager::Item->IsLoading);
    EXPECT_TRUE(sdk->CallNames().empty());
    // The registration belongs to the bridge and not to this test, so it is put back.
    DesktopMiCaller::Register();
}

TEST_F(MiAdapterTest, TheSettingsScriptIsReadWhenNoTestScriptIsSetAndItsLastAnswerRepeats)
{
    engine::Settings::Global().Set("VideoAnswer", "error,success");
    engine::Settings::Global().Set("VideoLoadAnswer", "ok");
    std::vector<std::string> answers;
    for (int i = 0; i < 3; ++i) {
        MiManager::PlayVideo([&](const std::string& text) { answers.push_back(text); });
        Frames(6);
    }
    // Play 1 takes "error", play 2 takes "success", and play 3 finds no entry left and repeats
    // "success".
    EXPECT_EQ(answers, (std::vector<std::string>{"error", "success", "success"}));
}

}  // namespace
