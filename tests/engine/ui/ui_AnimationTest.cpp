// UI properties driven by clips and tweens: the bindings the windows' open/close animations use.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/anim/AnimProperties.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/canvas/UiAnimation.h"

using namespace uitest;

namespace {

// Frame counts stand for time at 60 frames a second: 40 frames are about 0.67 s, enough to outlast
// a half-second tween.
void Frames(int n)
{
    for (int i = 0; i < n; ++i) UiWorld::Frame();
}

// Each case resolves a type and property name to an accessor, finds the matching component on the
// object, then reads, changes and writes back its value.
TEST(UiAnimation, ClipPropertiesReachUiComponents)
{
    UiWorld world;
    RectTransform* rt = UiWorld::Rect(world.root(), "Panel", 0, 0, 100, 100);
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    auto* image = rt->gameObject()->AddComponent<Image>();

    struct Case {
        const char* type;
        const char* property;
        int component;  // -1: the whole value
        float value;
    };
    const Case cases[] = {
        {"CanvasGroup", "alpha", -1, 0.25f},
        {"Image", "fillAmount", -1, 0.5f},
        {"Image", "color.a", 3, 0.75f},
        {"Graphic", "color.r", 0, 0.125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.property);
        // Starts at a value no case expects, so a Resolve that leaves it unset fails the
        // comparison below.
        int component = -2;
        const AnimProperty* p = AnimProperties::Resolve(c.type, c.property, component);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(component, c.component);
        Object* target = p->find(*rt->gameObject());
        ASSERT_NE(target, nullptr);
        float values[4] = {0, 0, 0, 0};
        p->get(target, values);
        // One float of the four changes, which is why the value is read first. For color.a, slot 3
        // becomes 0.75 and the other slots go back as read; a component of -1 uses slot 0.
        values[component < 0 ? 0 : component] = c.value;
        p->set(target, values);
    }
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    // The color.r case ran after color.a on the same image, so alpha is still 0.75 only if that
    // later write left it alone.
    EXPECT_FLOAT_EQ(image->color().a, 0.75f);
    EXPECT_FLOAT_EQ(image->color().r, 0.125f);
    EXPECT_NE(AnimProperties::Find("Text", "color"), nullptr);
    EXPECT_NE(AnimProperties::Find("Image", "sprite"), nullptr);
}

TEST(UiAnimation, TweenShortcutsArriveAndDieWithTheirComponent)
{
    UiWorld world;
    RectTransform* rt = UiWorld::Rect(world.root(), "Panel", 0, 0, 100, 100);
    auto* group = rt->gameObject()->AddComponent<CanvasGroup>();
    auto* image = rt->gameObject()->AddComponent<Image>();
    UiTweens::Fade(group, 0.0f, 0.5f);
    UiTweens::FillAmount(image, 0.0f, 0.5f);
    UiTweens::ToColor(image, Color(1, 0, 0, 1), 0.5f);
    Frames(40);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(image->color().g, 0.0f);

    // A tween whose image goes away dies with it: it stops counting as active and never finishes.
    std::shared_ptr<Tweener<float>> fade = UiTweens::Fade(image, 0.0f, 1.0f);
    ASSERT_NE(fade, nullptr);
    int updates = 0, completes = 0;
    fade->OnUpdate([&] { ++updates; });
    fade->OnComplete([&] { ++completes; });
    UiWorld::Frame();
    EXPECT_GT(updates, 0);
    // A count of one means the three half-second tweens above have already left the manager.
    EXPECT_EQ(TweenManager::activeCount(), 1u);
    Object::Destroy(rt->gameObject());  // gone at the end of the next frame
    UiWorld::Frame();
    // Counted after the destroying frame, in which the tween may still step; only steps after it
    // would be wrong.
    const int updatesBefore = updates;
    Frames(70);  // past the tween's end
    EXPECT_TRUE(fade->isKilled());
    EXPECT_FALSE(fade->IsActive());
    EXPECT_EQ(TweenManager::activeCount(), 0u);
    EXPECT_EQ(updates, updatesBefore) << "no step ran on the destroyed image";
    EXPECT_EQ(completes, 0);
}

TEST(UiAnimation, CrossFadeAlphaTakesItsTimeAndFollowsTheTimeScaleChoice)
{
    UiWorld world;
    auto* image = UiWorld::Rect(world.root(), "Button", 0, 0, 100, 100)->gameObject()->AddComponent<Image>();
    image->CrossFadeAlpha(0.0f, 0.5f, false);
    Frames(15);  // a quarter second: half way
    // One frame moves alpha by about 0.033, so the tolerance allows a frame either way.
    EXPECT_NEAR(image->tintColor().a, 0.5f, 0.05f);
    Frames(20);
    EXPECT_FLOAT_EQ(image->tintColor().a, 0.0f);

    // Game-time fades freeze at time scale 0, real-time ones do not.
    Time::SetTimeScale(0.0f);
    image->CrossFadeAlpha(1.0f, 0.5f, false);
    Frames(40);
    EXPECT_FLOAT_EQ(image->tintColor().a, 0.0f);
    // Same target and duration while the frozen fade is still unfinished; only the choice of clock
    // differs.
    image->CrossFadeAlpha(1.0f, 0.5f, true);
    Frames(40);
    EXPECT_FLOAT_EQ(image->tintColor().a, 1.0f);
    Time::SetTimeScale(1.0f);

    image->CrossFadeAlpha(0.3f, 0.0f, false);  // zero duration is immediate
    // Read with no frame in between, so the call itself must have set the alpha.
    EXPECT_FLOAT_EQ(image->tintColor().a, 0.3f);
}

}  // namespace
