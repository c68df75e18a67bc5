// The reward fly effect in the booted game: granted gold flies as icons made from the fly
// template, under the GUI camera, and the counter shows the gold when the last icon lands.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include "collection/board/FlyEffect.h"
#include "data/config/AppConst.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/widgets/Image.h"
#include "framework/ui/PanelManager.h"

namespace {

using engine::Decimal;

TEST(FlyWorldTest, GrantedGoldFliesFromTheTemplateUnderTheGuiCameraAndShowsOnLanding)
{
    gametest::GameWorld world(gametest::WithoutPeer());
    ASSERT_TRUE(world.BootToHall());
    PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;
    const Decimal shown = base.Gold();
    const int before = FlyEffect::StartedIcons();

    LogicUtil::AddItem(static_cast<int32_t>(AppConst::GoldId), Decimal(777), true, glm::vec3(0.0f), false);
    EXPECT_EQ(base.Gold(), shown);
    world.RunSeconds(0.2);
    EXPECT_GT(FlyEffect::StartedIcons(), before);
    EXPECT_EQ(FlyEffect::MissedIcons(), 0);

    // An icon in flight: a copy of the template, under the GUI camera, showing the coin picture.
    engine::Camera* gui = PanelManager::Instance()->GetGuiCamera();
    ASSERT_NE(gui, nullptr);
    engine::GameObject* icon = nullptr;
    for (engine::Transform* child : gui->transform()->children()) {
        if (child->gameObject()->activeSelf() && child->Find(FlyEffect::GoldName)) icon = child->gameObject();
    }
    ASSERT_NE(icon, nullptr);
    engine::GameObject* coin = icon->transform()->Find(FlyEffect::GoldName)->gameObject();
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_FALSE(icon->transform()->Find(FlyEffect::DiamondName)->gameObject()->activeSelf());
    auto* image = coin->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_NE(image->sprite(), nullptr);

    world.RunSeconds(2.0);
    EXPECT_EQ(base.Gold(), shown + Decimal(777));
    EXPECT_EQ(FlyEffect::ActiveIcons(), 0);
}

}  // namespace
