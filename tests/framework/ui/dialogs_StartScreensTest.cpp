// The start and loading windows on their real views: the animated start bar with its percentage
// and gun picture, the tip and its action, and the loading bar's reset on every show.

#include "dialogs_World.h"

#include "framework/services/EventName.h"
#include "framework/ui/windows/LoadingWin.h"
#include "framework/ui/windows/StartWin.h"

#include <gtest/gtest.h>

using dialogstest::DialogWorld;

namespace {

/// The dialog world with the start window open on its view.
class DialogsStartWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.ready);
        start = &DialogWorld::Win<StartWin>();
        start->Show();
        ASSERT_TRUE(DialogWorld::FramesUntil([&] { return start->IsActive(); }));
        view = start->mUIResView();
        ASSERT_NE(view, nullptr);
        bar = view->LoadingSlider.Get();
        ASSERT_NE(bar, nullptr);
    }

    DialogWorld world;
    StartWin* start = nullptr;
    StartBhvr* view = nullptr;
    engine::Slider* bar = nullptr;
};

void Message(std::initializer_list<engine::Value> args)
{
    EventManger::Instance().Trigger(EventName::EVENT_GAME_START_LOADING_MESSAGE, engine::Args(args));
}

}  // namespace

TEST_F(DialogsStartWin, BarAnimatesOverOneSecondByDefaultWithTextAndGunFollowingIt)
{
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);

    Message({"InitManager", 0.6f});  // no time given: 1 s
    std::vector<float> seen;
    for (int i = 0; i < 30; ++i) {
        DialogWorld::Frames(1);
        seen.push_back(bar->value());
        // The text and the picture follow every step of the bar, not just its end.
        EXPECT_EQ(view->LoadingText->text(), StartWin::PercentText(bar->value()));
        EXPECT_FLOAT_EQ(view->GunCanvasGroup->alpha, StartWin::GunAlpha(bar->value()));
    }
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_NEAR(bar->value(), 0.3f, 0.02f);  // half way after half a second
    DialogWorld::Frames(32);
    EXPECT_FLOAT_EQ(bar->value(), 0.6f);
    EXPECT_EQ(view->LoadingText->text(), "60.00%");
    EXPECT_NEAR(view->GunCanvasGroup->alpha, 0.2f, 1e-5f);

    // A given time is used; a new target starts from where the bar is.
    Message({"LoadHall", 1.0f, 2.0f});
    DialogWorld::Frames(60);
    EXPECT_NEAR(bar->value(), 0.8f, 0.02f);
    // No time left (the login began long ago): the bar jumps.
    Message({"LoadHall", 0.9f, -2.0f});
    EXPECT_FLOAT_EQ(bar->value(), 0.9f);
    EXPECT_EQ(view->LoadingText->text(), "90.00%");
    DialogWorld::Frames(70);
    EXPECT_FLOAT_EQ(bar->value(), 0.9f);  // the 2 s animation was replaced, not resumed
}

TEST_F(DialogsStartWin, HidingStopsTheBarAndShowingAgainStartsItFromZero)
{
    Message({"InitConfig", 1.0f});
    DialogWorld::Frames(15);
    start->OnlyHide();  // keeps the view, so a running animation would go on moving the bar
    ASSERT_TRUE(start->IsBindUI());
    ASSERT_FALSE(start->IsActive());
    const float stopped = bar->value();
    EXPECT_GT(stopped, 0.1f);
    DialogWorld::Frames(60);
    EXPECT_FLOAT_EQ(bar->value(), stopped);

    start->Show();
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    DialogWorld::Frames(60);
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);

    // A full close during an animation leaves nothing running behind the destroyed view.
    Message({"InitConfig", 1.0f});
    DialogWorld::Frames(5);
    start->Hide();
    DialogWorld::Frames(70);
    EXPECT_FALSE(start->IsBindUI());
}

TEST_F(DialogsStartWin, ASecondTipReplacesTheFirstAndItsAction)
{
    EXPECT_FALSE(view->TipBox->activeSelf());
    int first = 0, second = 0;
    auto& bus = EventManger::Instance();
    bus.Trigger(EventName::EVENT_GAME_START_TIP, {"InitFailed", engine::Value(engine::Value::Callback([&] { ++first; }))});
    bus.Trigger(EventName::EVENT_GAME_START_TIP,
                {"网络异常 <b>重试</b>", engine::Value(engine::Value::Callback([&] { ++second; }))});
    EXPECT_TRUE(view->TipBox->activeSelf());
    EXPECT_EQ(view->TipText->text(), "网络异常 <b>重试</b>");  // shown as given

    view->TipButton->Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(view->TipBox->activeSelf());
    // The action stays until a next tip replaces it.
    start->OnClickTipButton();
    EXPECT_EQ(second, 2);

    // A tip without an action hides itself on the press and runs nothing.
    bus.Trigger(EventName::EVENT_GAME_START_TIP, {"InitFailed"});
    view->TipButton->Press();
    EXPECT_EQ(first + second, 2);
    EXPECT_FALSE(view->TipBox->activeSelf());
}

TEST(DialogsLoadingWin, EveryShowResetsTheBarAndProgressTakesOneSecond)
{
    DialogWorld world;
    ASSERT_TRUE(world.ready);
    auto* loading = dynamic_cast<LoadingWin*>(PanelManager::Instance()->GetWindowByName("LoadingWin"));
    ASSERT_NE(loading, nullptr);
    loading->Show();
    ASSERT_TRUE(DialogWorld::FramesUntil([&] { return loading->IsActive(); }));
    engine::Slider* bar = loading->mUIResView()->LoadingSlider.Get();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);

    loading->OnLoadingProgress(0.8f);
    DialogWorld::Frames(30);
    EXPECT_GT(bar->value(), 0.2f);  // on its way after half a second
    EXPECT_LT(bar->value(), 0.79f);
    DialogWorld::Frames(32);
    EXPECT_FLOAT_EQ(bar->value(), 0.8f);

    // Hidden mid-way and shown again: back at 0, and the old animation does not come back.
    loading->OnLoadingProgress(1.0f);
    DialogWorld::Frames(10);
    loading->OnlyHide();
    ASSERT_TRUE(loading->IsBindUI());
    loading->Show();
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);
    DialogWorld::Frames(70);
    EXPECT_FLOAT_EQ(bar->value(), 0.0f);

    loading->OnLoadingComplete();
    DialogWorld::Frames(70);
    EXPECT_FALSE(loading->IsActive());
}
