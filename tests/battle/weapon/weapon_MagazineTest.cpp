// The magazine display: slots of a full magazine, cartridges sliding up per shot, refills and the
// switch to powerful cartridges.

#include "weapon_Fixture.h"

#include "engine/resources/Instantiate.h"

namespace {

using weapon_test::WeaponTest;

class MagazineTest : public WeaponTest {
protected:
    // Gives a fresh magazine with no capacity set, so callers must call SetCapacity before they
    // look at slots.
    MagazineBullet* Mag()
    {
        engine::GameObject* go = engine::Instantiate(*MagazineTemplate());
        return go->GetComponent<MagazineBullet>();
    }
};

TEST_F(MagazineTest, SlotCountsAndVisibleCartridgesByCapacity)
{
    struct Case {
        int capacity, slots, visible;
    };
    // Two top models plus 20 copies: at most 22 cartridges show.
    const std::vector<Case> cases = {{30, 30, 22}, {22, 22, 22}, {10, 10, 10}, {3, 3, 3}, {2, 2, 2}, {1, 2, 2}, {0, 2, 2}};
    // The two top models come with the template, so capacities 1 and 0 still give two slots. Above
    // 22 the slots go on growing but the visible models do not.
    for (const Case& c : cases) {
        MagazineBullet* m = Mag();
        m->SetCapacity(c.capacity);
        EXPECT_EQ(m->SlotCount(), c.slots) << c.capacity;
        EXPECT_EQ(m->VisibleCount(), c.visible) << c.capacity;
        engine::Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(MagazineTest, SlotsAlternateColumnsDownwardsFromTheTwoTopCartridges)
{
    MagazineBullet* m = Mag();
    m->SetCapacity(6);
    // Even slots are in the left column and odd ones in the right, and each pair lies one spacing
    // of 0.2 lower. Slot 5 is on the right in the third row: (0.1, -0.4).
    const std::vector<glm::vec3> expected = {{-0.1f, 0, 0},    {0.1f, 0, 0},      {-0.1f, -0.2f, 0},
                                             {0.1f, -0.2f, 0}, {-0.1f, -0.4f, 0}, {0.1f, -0.4f, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(glm::length(m->SlotPos(i) - expected[static_cast<size_t>(i)]), 0.0f, 1e-5f) << i;
        ASSERT_NE(m->SlotModel(i), nullptr);
        EXPECT_NEAR(glm::length(m->SlotModel(i)->localPosition() - expected[static_cast<size_t>(i)]), 0.0f, 1e-5f);
    }
}

TEST_F(MagazineTest, EachShotEmptiesTheTopAndRaisesTheRestByHalfASlot)
{
    MagazineBullet* m = Mag();
    m->SetCapacity(30);
    m->ConsumeAmmo();
    EXPECT_EQ(m->BulletHead(), 1);
    EXPECT_EQ(m->SlotModel(0), nullptr);
    for (int i = 1; i < 30; ++i) {
        // Two columns share the spacing, so one shot lifts the stack by 0.2 / 2 = 0.1, and the
        // second shot below brings the total to 0.2.
        EXPECT_NEAR(m->SlotPos(i).y - m->OriginalPos(i).y, 0.1f, 1e-5f) << i;
    }
    // The freed model goes to the first slot without one, so 22 still show.
    EXPECT_EQ(m->VisibleCount(), 22);
    m->ConsumeAmmo();
    EXPECT_NEAR(m->SlotPos(5).y - m->OriginalPos(5).y, 0.2f, 1e-5f);
    EXPECT_EQ(m->VisibleCount(), 22);
    for (int i = 2; i < 9; ++i) m->ConsumeAmmo();
    EXPECT_EQ(m->VisibleCount(), 21);               // 21 slots left
    // These 31 calls bring the total to 40 on 30 slots, and the head must stop at 30.
    for (int i = 9; i < 40; ++i) m->ConsumeAmmo();  // past the last slot: nothing more happens
    EXPECT_EQ(m->BulletHead(), 30);
    EXPECT_EQ(m->VisibleCount(), 0);

    m->ReloadAmmo();
    EXPECT_EQ(m->BulletHead(), 0);
    EXPECT_EQ(m->VisibleCount(), 22);
    for (int i = 0; i < 30; ++i) {
        EXPECT_NEAR(glm::length(m->SlotPos(i) - m->OriginalPos(i)), 0.0f, 1e-6f) << i;
        EXPECT_EQ(m->SlotModel(i) != nullptr, i < 22) << i;
    }
}

TEST_F(MagazineTest, PowerfulCartridgesReplaceTheTopModelsAndRebuildForTheNewCapacity)
{
    MagazineBullet* m = Mag();
    m->SetCapacity(30);
    // Shots fired beforehand move the head to 4, so the later check for 0 proves that the rebuild
    // resets it.
    for (int i = 0; i < 4; ++i) m->ConsumeAmmo();
    engine::Transform* root = m->transform();
    // Looked up before the switch, to compare the same two objects after it.
    engine::GameObject* left = root->Find("L")->gameObject();
    engine::GameObject* leftPowerful = root->Find("LP")->gameObject();
    m->ReloadPowerful(35);
    EXPECT_TRUE(m->isPowerful());
    EXPECT_EQ(m->SlotCount(), 35);
    EXPECT_EQ(m->BulletHead(), 0);
    EXPECT_EQ(m->VisibleCount(), 22);
    EXPECT_FALSE(left->activeSelf());
    EXPECT_TRUE(leftPowerful->activeSelf());
    EXPECT_EQ(m->SlotModel(0)->gameObject(), leftPowerful);
    // The old models stay in the scene, inactive and unused.
    int inactiveOld = 0;
    for (engine::Transform* c : root->children()) {
        // The prefix also fits "LP", but that model is active by now and is left out. The top left
        // model and its 20 copies make the 21 expected below.
        if (!c->gameObject()->activeSelf() && c->gameObject()->name().rfind("L", 0) == 0) ++inactiveOld;
    }
    EXPECT_GE(inactiveOld, 21);
}

TEST_F(MagazineTest, TheGunShowsItsMagazineOnlyFromTheBattleStart)
{
    WeaponGlock* gun = Gun<WeaponGlock>(weapon_test::Row(), true);
    MagazineBullet* m = gun->magazine();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->transform()->parent(), gun->transform());
    EXPECT_FALSE(m->gameObject()->activeSelf());
    // The slots are built from the row's capacity during configuration, while the magazine is
    // still hidden.
    EXPECT_EQ(m->SlotCount(), 30);
    EventManger::Instance().Trigger(GameEvent::GAME_START, {engine::Value(1), engine::Value(2)});
    EXPECT_TRUE(m->gameObject()->activeSelf());
}

}  // namespace
