// The gun viewer over saved "new" effect tags a writer of ours never made: every tag shown can be
// tapped away.

#include "viewer_Fixture.h"

#include "framework/ui/PanelManager.h"

namespace {

using namespace viewer_test;

std::string Kv(const char* key) { return GameDB::Instance().PlayerKVProxy->Get(key); }

TEST_F(ViewerTest, BadPartsOfTheSavedNewEffectTagsLeaveNoTagThatATapCannotClear)
{
    struct Case {
        const char* saved;
        const char* afterTap;
    };
    // Not a number, empty parts: only 200002 is tagged.
    for (const Case c : {Case{"x|200002", ""}, Case{"200002||", ""}, Case{"-1|200002|200002", ""}}) {
        SCOPED_TRACE(c.saved);
        Seed seed;
        seed.unlockedFx = "200001|200002";
        Boot(seed);
        GameDB::Instance().PlayerKVProxy->Set("NGEU", c.saved);
        OpenViewer();
        EXPECT_TRUE(Shown("SelectGun/GunFireButton/GunFireNewTag"));
        ASSERT_TRUE(world->Tap("SelectGun/GunFireButton"));
        ASSERT_TRUE(world->RunUntil([] { return EffectCell(200002) != nullptr; }, 300, "the picker's rows"));
        ASSERT_TRUE(world->Tap(PathOf(EffectCell(200002)->gameObject())));
        EXPECT_EQ(Kv("NGEU"), c.afterTap);
        EXPECT_FALSE(Shown("SelectGun/GunFireButton/GunFireNewTag"));
        ASSERT_TRUE(world->Tap("SelectFire/Panel/CloseButton"));
        ASSERT_TRUE(world->Tap("SelectGun/CloseButton"));
        ASSERT_TRUE(world->RunUntil([] { return !Viewer()->IsBindUI(); }, 300, "the viewer closes"));
        EXPECT_FALSE(Shown("Hall/SwitchGunButton/NewGunEffectTag"));
        world.reset();
    }
}

}  // namespace
