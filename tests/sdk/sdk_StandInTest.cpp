// The desktop picture of the simulated rewarded video: a real-time countdown above every window,
// and the close button and Back deciding the answer.

#include "tests/framework/ui/dialogs_World.h"

#include "engine/bridge/DesktopMiCaller.h"
#include "engine/bridge/DesktopNativeUtil.h"
#include "engine/bridge/JavaObject.h"
#include "engine/bridge/VideoStandIn.h"
#include "engine/core/Application.h"
#include "engine/core/Input.h"
#include "engine/settings/Settings.h"
#include "engine/ui/widgets/Button.h"
#include "sdk/mi/MiManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

using dialogstest::DialogWorld;
using engine::DesktopMiCaller;

// Runs the SDK in picture mode 1, where the picture and the way it is closed decide the answer.
// SetUp leaves a three-second video loaded, so PlayVideo opens the picture inside the call and the
// tests can look at it at once.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<DialogWorld>();
        ASSERT_TRUE(world->ready);
        engine::DesktopNativeUtil::Register();
        sdk = DesktopMiCaller::Register();
        sdk->ResetForTests();
        sdk->SetPictureMode(1);
        sdk->Script("success", "ok");
        engine::Settings::Global().Set("VideoSeconds", "3");
        MiManager::ResetForTests();
        MiManager::Init();
        MiManager::PreloadVideo();
        // Lets the preload's answer arrive; with an empty slot PlayVideo would first have to load,
        // and standIn() would still be null right after the call.
        DialogWorld::Frames(3);
    }
    void TearDown() override
    {
        // The countdown test stops game time, which would otherwise stay stopped for later tests.
        engine::Time::SetTimeScale(1.0f);
        engine::Settings::Global().Unset("VideoSeconds");
        MiManager::ResetForTests();
        sdk->ResetForTests();
        world.reset();
    }
    // Sixty frames make a second; adding 0.5 rounds to the nearest frame, so 1.2 s gives 72
    // frames.
    static void Seconds(double s) { DialogWorld::Frames(static_cast<int>(s * 60.0 + 0.5)); }
    std::string Countdown() const
    {
        engine::GameObject* root = sdk->standIn() ? sdk->standIn()->root() : nullptr;
        engine::Transform* t = root ? root->transform()->Find("Screen/Countdown") : nullptr;
        auto* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->text() : std::string("<none>");
    }
    void PressBack()
    {
        // The key is down for one frame and released in the next, so the picture can see the press
        // before the game's own Back call follows.
        engine::Input::SetKeyState(engine::KeyCode::Escape, true);
        DialogWorld::Frames(1);
        engine::Input::SetKeyState(engine::KeyCode::Escape, false);
        DialogWorld::Frames(1);
        // What the game's Back handler does in that frame.
        engine::JavaObject::CallStaticOn(engine::DesktopNativeUtil::kClassName, "Escape");
    }

    std::unique_ptr<DialogWorld> world;
    std::shared_ptr<DesktopMiCaller> sdk;
};

TEST_F(StandInTest, TheVideoCountsDownInRealTimeAndWaitsForTheCloseButton)
{
    std::optional<std::string> answer;
    MiManager::PlayVideo([&](const std::string& text) { answer = text; });
    ASSERT_NE(sdk->standIn(), nullptr);
    EXPECT_EQ(Countdown(), "3 秒");
    engine::Time::SetTimeScale(0.0f);  // a paused game does not stop the video
    Seconds(1.2);
    // 3 - 1.2 leaves 1.8 s, and the countdown shows started seconds, so it reads 2.
    EXPECT_EQ(Countdown(), "2 秒");
    Seconds(2.0);
    // 3.2 s have now passed, more than the video's 3.
    EXPECT_EQ(Countdown(), "播放完毕");
    Seconds(3.0);
    EXPECT_FALSE(answer) << "the picture stays until it is closed";
    sdk->standIn()->closeButton()->GetComponent<engine::Button>()->Press();
    DialogWorld::Frames(3);
    EXPECT_EQ(answer.value_or("-"), "success");
    EXPECT_EQ(sdk->standIn(), nullptr);
}

TEST_F(StandInTest, ClosingEarlyOrPressingBackEndsWithoutRewardAndWithoutQuitting)
{
    std::optional<std::string> answer;
    MiManager::PlayVideo([&](const std::string& text) { answer = text; });
    Seconds(1.0);
    // Closed after 1 s of 3, so the caller gets "error" although the script says "success".
    sdk->standIn()->Close();
    DialogWorld::Frames(3);
    EXPECT_EQ(answer.value_or("-"), "error");

    DialogWorld::Frames(3);  // the next video is loaded
    answer.reset();
    MiManager::PlayVideo([&](const std::string& text) { answer = text; });
    ASSERT_NE(sdk->standIn(), nullptr);
    PressBack();
    EXPECT_FALSE(engine::Application::quitRequested()) << "Back closed the video, not the game";
    DialogWorld::Frames(3);
    EXPECT_EQ(answer.value_or("-"), "error");
    EXPECT_EQ(sdk->standIn(), nullptr);
}

}  // namespace
