// The tutorial overlay on its shipped template: forced steps lift their targets above a dark layer
// that takes every other touch, the weak hint lets touches through, the hand sits on the target or
// runs from the second target to the first, and hiding puts the overlay away at once.

#include "tests/framework/ui/dialogs_World.h"

#include <gtest/gtest.h>

#include "collection/guide/GuideWin.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/canvas/UiHeadless.h"

namespace {

using dialogstest::DialogWorld;

/// A touchable rectangle on the hall's layer (an image that takes raycasts).
engine::RectTransform* Touchable(DialogWorld& world, const char* name, glm::vec2 pos)
{
    engine::RectTransform* rect = world.Rect(name, ViewLayer::Base, pos, {120, 80});
    rect->gameObject()->AddComponent<engine::Image>()->SetRaycastTarget(true);
    return rect;
}

/// The object a touch at the centre of rect reaches.
engine::GameObject* HitAtCentreOf(engine::RectTransform* rect)
{
    glm::vec2 screen;
    if (!engine::UiHeadless::ScreenPointOf(rect->gameObject(), screen)) return nullptr;
    return engine::EventSystem::Raycast(screen).gameObject.Get();
}

glm::vec3 CentreOf(engine::RectTransform* rect)
{
    glm::vec3 corners[4];
    rect->GetWorldCorners(corners);
    return (corners[0] + corners[2]) * 0.5f;
}

void ExpectNear(const glm::vec3& a, const glm::vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 0.01f);
    EXPECT_NEAR(a.y, b.y, 0.01f);
}

class GuideOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.ready); }
    GuideWin& Overlay() { return DialogWorld::Win<GuideWin>(); }
    GuideBhvr* View() { return Overlay().mUIResView(); }
    bool Shown()
    {
        return DialogWorld::FramesUntil([&] { return Overlay().IsActive(); });
    }
    DialogWorld world;
};

TEST_F(GuideOverlayTest, AForcedStepLiftsItsTargetsAboveTheDarkLayerAndTheHandTapsTheFirst)
{
    engine::RectTransform* battle = Touchable(world, "Battle", {0, -300});
    engine::RectTransform* other = Touchable(world, "Other", {200, 200});
    const glm::vec3 battleAt = CentreOf(battle);
    ASSERT_EQ(HitAtCentreOf(other), other->gameObject());

    Overlay().ShowGuide({battle, nullptr}, true, false);
    ASSERT_TRUE(Shown());
    GuideBhvr* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(battle->parent(), view->TargetBox.Get());
    ExpectNear(CentreOf(battle), battleAt);  // lifted, not moved
    EXPECT_EQ(view->transform()->parent(), PanelManager::Instance()->LayerRoot(ViewLayer::Net));
    EXPECT_EQ(view->ViewLayer, ViewLayer::Net);
    EXPECT_TRUE(view->BgRectTransform->gameObject()->activeSelf());
    EXPECT_TRUE(Overlay().IsForced());
    // Only the target takes touches; everything else meets the dark layer.
    EXPECT_EQ(HitAtCentreOf(battle), battle->gameObject());
    EXPECT_EQ(HitAtCentreOf(other), view->BgRectTransform->gameObject());
    // The tapping hand on the target's centre.
    EXPECT_TRUE(view->HandAnimator->enabled());
    ExpectNear(view->HandBox->position(), battleAt);

    // Hiding puts the overlay away within the call (the record has put the target back).
    battle->SetParent(PanelManager::Instance()->LayerRoot(ViewLayer::Base), true);
    Overlay().RestoreTarget();
    EXPECT_FALSE(Overlay().IsActive());
    EXPECT_FALSE(Overlay().IsForced());
    EXPECT_EQ(HitAtCentreOf(other), other->gameObject());
    // ... and it can show again at once.
    Overlay().ShowGuide({other}, true, false);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(other->parent(), View()->TargetBox.Get());
}

TEST_F(GuideOverlayTest, TheWeakHintLetsTouchesThroughWhileTheHandRunsFromTheSecondTargetToTheFirst)
{
    engine::RectTransform* trash = Touchable(world, "Trash", {-200, -400});
    engine::RectTransform* cell = Touchable(world, "Cell", {150, 0});
    Overlay().ShowGuide({trash, cell}, false, true);
    ASSERT_TRUE(Shown());
    GuideBhvr* view = View();
    EXPECT_EQ(trash->parent(), PanelManager::Instance()->LayerRoot(ViewLayer::Base));  // nothing lifted
    EXPECT_FALSE(view->BgRectTransform->gameObject()->activeSelf());
    EXPECT_EQ(view->ViewLayer, ViewLayer::Base);
    EXPECT_EQ(HitAtCentreOf(cell), cell->gameObject());
    EXPECT_EQ(HitAtCentreOf(trash), trash->gameObject());
    EXPECT_FALSE(view->HandAnimator->enabled());

    // The hand starts on the cell, reaches the trash after 0.8 s and starts over.
    engine::RectTransform* hand = view->HandBox.Get();
    DialogWorld::Frames(1);
    const float startDistance = glm::length(hand->position() - CentreOf(trash));
    EXPECT_GT(startDistance, glm::length(CentreOf(cell) - CentreOf(trash)) * 0.9f);
    DialogWorld::Frames(44, 1.0 / 60.0);  // about 0.75 s: nearly there
    EXPECT_LT(glm::length(hand->position() - CentreOf(trash)), startDistance * 0.15f);
    DialogWorld::Frames(6, 1.0 / 60.0);  // just past 0.8 s: started over from the cell
    EXPECT_GT(glm::length(hand->position() - CentreOf(trash)), startDistance * 0.6f);

    // A forced step may take the overlay over; the hint comes back once the step is done.
    engine::RectTransform* base = PanelManager::Instance()->LayerRoot(ViewLayer::Base);
    engine::RectTransform* buy = Touchable(world, "Buy", {0, -200});
    Overlay().ShowGuide({buy}, true, false);
    EXPECT_EQ(buy->parent(), view->TargetBox.Get());
    buy->SetParent(base, true);  // what the guide record does when the step is done
    Overlay().RestoreTarget();
    ASSERT_TRUE(Shown());
    EXPECT_FALSE(Overlay().IsForced());
    EXPECT_FALSE(View()->BgRectTransform->gameObject()->activeSelf());
    EXPECT_EQ(HitAtCentreOf(buy), buy->gameObject());

    // Removing the hint during a forced step leaves the step alone, and the hint stays away after.
    Overlay().ShowGuide({buy}, true, false);
    Overlay().RestoreDestroyGuide();
    EXPECT_TRUE(Overlay().IsActive());
    EXPECT_EQ(buy->parent(), View()->TargetBox.Get());
    buy->SetParent(base, true);
    Overlay().RestoreTarget();
    DialogWorld::Frames(5);
    EXPECT_FALSE(Overlay().IsActive());
}

TEST_F(GuideOverlayTest, AStepPutAwayBeforeTheViewArrivedNeverShowsAndOneWithoutTargetsIsRefused)
{
    engine::RectTransform* battle = Touchable(world, "Battle", {0, -300});
    Overlay().ShowGuide({nullptr}, true, false);
    DialogWorld::Frames(5);
    EXPECT_FALSE(Overlay().IsActive());

    Overlay().ShowGuide({battle}, true, false);
    Overlay().RestoreTarget();  // the step completed while the template was loading
    DialogWorld::Frames(10);
    EXPECT_FALSE(Overlay().IsActive());
    EXPECT_EQ(battle->parent(), PanelManager::Instance()->LayerRoot(ViewLayer::Base));
    EXPECT_EQ(HitAtCentreOf(battle), battle->gameObject());
}

}  // namespace
