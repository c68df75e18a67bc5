// Offscreen GL pictures of the shop's two tabs and of the timed props over the booted hall (best
// gun 10, bag [10, 10, 8], 1,000 gold, 50 diamonds), compared with the committed pictures; the
// texts of the pictured rows are checked in the same test. GAME_UPDATE_GOLDEN=1 rewrites them
// (look at each before committing it).

#include "tests/activities/store/store_Fixture.h"
#include "tests/support/GoldenHall.h"

namespace {

using namespace storetest;

class StoreGolden : public goldentest::GoldenHallTest {
protected:
    void SetUp() override
    {
        GoldenHallTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        world->FinishFirstRunGuide();
        if (Shop().FreeGunId() != 0) Shop().UseFreeGun();
        ApplySeed(*world, Seed{});
        world->RunSeconds(1.0);
    }
    template <class W>
    W* Open(const char* controller)
    {
        W* win = Win<W>();
        PanelManager::Instance()->GetWindowByName(controller)->Show();
        EXPECT_TRUE(world->RunUntil([win] { return win->IsActive(); }, 300, controller));
        world->RunSeconds(1.5);
        return win;
    }
    /// The texts of the visible rows of a list, top first, through a row's own fields.
    template <class Row, class F>
    static std::vector<std::string> Texts(engine::LoopScrollRect* list, F field)
    {
        std::vector<std::string> out;
        for (const auto& [index, cell] : list->visibleCells()) {
            if (Row* row = cell->template GetComponent<Row>()) out.push_back(field(*row));
        }
        return out;
    }
};

TEST_F(StoreGolden, ShopGunTab)
{
    ShopWin* shop = Open<ShopWin>("ShopWin");
    ASSERT_NE(shop, nullptr);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "shop_guns", shot));
    const auto costs = Texts<ShopItem>(shop->mUIResView()->ShopScroll.Get(), [](ShopItem& r) {
        return r.Level->text() + ":" + (r.BuyButtonGroup->alpha > 0 ? r.CostText->text() : r.LockTipText->text());
    });
    ASSERT_GE(costs.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(costs.begin(), costs.begin() + 5),
              (std::vector<std::string>{"5:20.5K", "6:92.3K", "7:45", "8:50", "9:合成11级枪械后解锁"}));
}

TEST_F(StoreGolden, ShopPrivilegeTab)
{
    ShopWin* shop = Open<ShopWin>("ShopWin");
    ASSERT_NE(shop, nullptr);
    glm::vec2 at;
    ASSERT_TRUE(gametest::GameWorld::ScreenPointOf(*shop->mUIResView()->PrivilegeToggle->gameObject(), at));
    world->host().Tap(at);
    world->RunSeconds(1.0);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "shop_privileges", shot));
    const auto rows = Texts<PrivilegeItem>(shop->mUIResView()->PrivilegeScroll.Get(), [](PrivilegeItem& r) {
        return r.TitletText->text() + " " + r.AddText->text() + " " + r.CostValueText->text();
    });
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[0], "产出提升 1级 5% 61.5K");
}

TEST_F(StoreGolden, TimedProps)
{
    TimePropWin* props = Open<TimePropWin>("TimePropWin");
    ASSERT_NE(props, nullptr);
    goldentest::Shot shot;
    ASSERT_NO_FATAL_FAILURE(hall->Check("activities", "timed_props", shot));
    EXPECT_EQ(
        Texts<TimePropItemView>(props->mUIResView()->TimePropScroll.Get(),
                                [](TimePropItemView& r) { return r.RewardText->text() + "/" + r.BuyPriceText->text(); }),
        (std::vector<std::string>{"691.2K/20", "2M/50", "4.1M/90", "16.5M/300"}));
}

}  // namespace
