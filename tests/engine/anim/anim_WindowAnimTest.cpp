#include <gtest/gtest.h>

#include "AnimProbe.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

using namespace engine;
using enginetest::AnimProbe;

namespace {

// A window view: "Open" and "Close" states whose end events call the controller's completion
// methods, the way the window framework drives its views.
class WindowAnimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        enginetest::ResetAnimWorld();
        auto ctrl = Resources::Load<AnimatorController>("Anim/Window");
        ASSERT_NE(ctrl, nullptr) << Resources::lastError();
        mView = GameObject::Create("ShopPanel");
        mMask = GameObject::Create("Mask", mView->transform());
        mMask->SetActive(false);
        mProbe = mView->AddComponent<AnimProbe>();
        mAnim = mView->AddComponent<Animator>();
        mAnim->SetController(ctrl);
    }
    void TearDown() override { Runtime::Reset(); }

    GameObject* mView = nullptr;
    GameObject* mMask = nullptr;
    AnimProbe* mProbe = nullptr;
    Animator* mAnim = nullptr;
};

TEST_F(WindowAnimTest, OpenThenCloseEachEndWithOneCall)
{
    Runtime::Frame(0.1);  // the default state has no clip: nothing moves
    EXPECT_FLOAT_EQ(mView->transform()->localScale().x, 1.0f);

    mAnim->Play("Open");
    EXPECT_FLOAT_EQ(mView->transform()->localScale().x, 0.8f);  // first frame of the clip at once
    EXPECT_FLOAT_EQ(mProbe->color.a, 0.0f);
    EXPECT_TRUE(mMask->activeSelf());  // touch blocker on while opening
    Runtime::Frame(0.1);
    Runtime::Frame(0.1);
    EXPECT_EQ(mProbe->opened, 0);
    Runtime::Frame(0.1);
    EXPECT_EQ(mProbe->opened, 1);
    for (int i = 0; i < 10; ++i) Runtime::Frame(0.1);
    EXPECT_EQ(mProbe->opened, 1);
    EXPECT_FLOAT_EQ(mView->transform()->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(mProbe->color.a, 1.0f);
    EXPECT_FALSE(mMask->activeSelf());
    AnimatorStateInfo info = mAnim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Open"));
    EXPECT_GE(info.normalizedTime, 1.0f);

    // The close ends in a hitch far longer than the clip; its handler destroys the view.
    Ref<GameObject> view(mView);
    mProbe->onClosed = [v = mView] { Object::Destroy(v); };
    mAnim->Play("Close");
    Time::SetMaximumDeltaTime(5.0f);
    Runtime::Frame(2.0);
    EXPECT_EQ(view.Get(), nullptr);
    Runtime::Frame(0.1);
    EXPECT_EQ(GameObject::Find("ShopPanel"), nullptr);
}

TEST_F(WindowAnimTest, CloseDuringOpenSkipsTheOpenEvent)
{
    mAnim->Play("Open");
    Runtime::Frame(0.1);
    mAnim->Play("Close");
    for (int i = 0; i < 5; ++i) Runtime::Frame(0.1);
    EXPECT_EQ(mProbe->opened, 0);
    EXPECT_EQ(mProbe->closed, 1);
    EXPECT_FLOAT_EQ(mProbe->color.a, 0.0f);
    // Played again from the start, Close reports again.
    mAnim->Play("Close", 0, 0.0f);
    for (int i = 0; i < 3; ++i) Runtime::Frame(0.1);
    EXPECT_EQ(mProbe->closed, 2);
}

TEST_F(WindowAnimTest, TimeScaleZeroHoldsAGameTimeWindowAnimation)
{
    Time::SetTimeScale(0.0f);
    mAnim->Play("Open");
    for (int i = 0; i < 5; ++i) Runtime::Frame(0.1);
    EXPECT_EQ(mProbe->opened, 0);
    mAnim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
    for (int i = 0; i < 3; ++i) Runtime::Frame(0.1);
    EXPECT_EQ(mProbe->opened, 1);
}

}  // namespace
