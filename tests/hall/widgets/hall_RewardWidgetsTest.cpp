// The reward cell and the level-up reward button on the booted game's item tables and language.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/layout/RectTransform.h"
#include "framework/util/LanguageUtil.h"
#include "hall/widgets/FiveRewardView.h"
#include "hall/widgets/ItemBaseView.h"

namespace {

using engine::Decimal;

// A fatal failure in SetUp keeps the test body from running, so the tests can use the item tables
// and language without checking the boot again. Widgets are built by hand and their public fields
// wired up before the first update call.
class RewardWidgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
    }
    void TearDown() override { world.reset(); }

    // The RectTransform goes on before T, and the button test later fetches it back with
    // GetComponent. The returned pointer is not owned by the caller.
    template <class T>
    static T* Child(engine::GameObject* parent, const char* name)
    {
        engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
        go->AddComponent<engine::RectTransform>();
        return go->AddComponent<T>();
    }

    // Without a badge, LevelIcon is left as the new component has it, so those cases also show
    // that UpdateData copes with a cell that was given no badge image.
    ItemBaseView* Cell(bool withBadge)
    {
        engine::GameObject* go = engine::GameObject::Create("Cell");
        auto* cell = go->AddComponent<ItemBaseView>();
        cell->Icon = Child<engine::Image>(go, "Icon");
        cell->NameAndCntText = Child<engine::Text>(go, "NameAndCntText");
        if (withBadge) cell->LevelIcon = Child<engine::Image>(go, "LevelIcon");
        return cell;
    }

    std::unique_ptr<gametest::GameWorld> world;
};

TEST_F(RewardWidgets, ACellShowsNameAndCountByItemKind)
{
    // Expected names come from the language table rather than literals, so the cases hold in
    // whichever language the game booted with.
    const std::string gold = LanguageUtil::GetLanguage("ITEM_NAME_100001");
    // ignore1 drops the count only when it is exactly 1: coins x1 give an empty text with it and
    // "x1" without it, while 2500 still gives "x2.5K" with it set.
    struct Case {
        uint32_t id;
        int count;
        bool showName, ignore1;
        std::string text;
    } cases[] = {
        {100001, 1, false, true, ""},
        {100001, 1, true, true, gold},
        {100001, 1, false, false, "x1"},
        {100001, 2500, true, false, gold + "x2.5K"},
        {100001, 2500, false, true, "x2.5K"},
        // A muzzle effect shows its name and never a count.
        {200001, 3, false, false, LanguageUtil::GetLanguage("ITEM_NAME_200001")},
    };
    for (const Case& c : cases) {
        ItemBaseView* cell = Cell(false);
        cell->UpdateData(c.id, Decimal(c.count), c.showName, c.ignore1);
        EXPECT_TRUE(cell->gameObject()->activeSelf()) << c.id;
        EXPECT_EQ(cell->NameAndCntText->text(), c.text) << c.id << " x" << c.count;
    }
    // Id 0 hides the whole cell even though a count of 99 and a visible name were asked for. An id
    // such as 424242 ends the same way.
    ItemBaseView* hidden = Cell(false);
    hidden->UpdateData(0, Decimal(99), true, false);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    ItemBaseView* unknown = Cell(false);
    unknown->UpdateData(424242, Decimal(1), true, false);
    EXPECT_FALSE(unknown->gameObject()->activeSelf());
}

TEST_F(RewardWidgets, OnlyAttachmentsShowTheirColourBadge)
{
    ItemBaseView* attachment = Cell(true);
    attachment->UpdateData(300012, Decimal(1), false, true);
    EXPECT_TRUE(attachment->LevelIcon->gameObject()->activeSelf());
    // This cell does have a badge image, so the check proves that it is inactive for coins, not
    // that it is absent.
    ItemBaseView* coins = Cell(true);
    coins->UpdateData(100001, Decimal(5), false, true);
    EXPECT_FALSE(coins->LevelIcon->gameObject()->activeSelf());
}

TEST_F(RewardWidgets, TheRewardButtonLaysOutOneOrTwoAmountsTimesTheRatio)
{
    engine::GameObject* go = engine::GameObject::Create("FiveRewardView");
    auto* view = go->AddComponent<FiveRewardView>();
    view->RewardBtn = Child<engine::Button>(go, "RewardBtn");
    view->BtnText = Child<engine::Text>(go, "BtnText");
    view->Reward1Text = Child<engine::Text>(go, "Reward1Text");
    view->Reward1Image = Child<engine::Image>(go, "Reward1Image");
    view->Reward2Text = Child<engine::Text>(go, "Reward2Text");
    view->Reward2Image = Child<engine::Image>(go, "Reward2Image");
    // The view moves the first amount through these two transforms and shows or hides the second
    // through canvas group alpha, so all four must be set before SetReward.
    view->Reward1TextRectTransform = view->Reward1Text->gameObject()->GetComponent<engine::RectTransform>();
    view->Reward1ImageRectTransform = view->Reward1Image->gameObject()->GetComponent<engine::RectTransform>();
    view->Reward2TextCanvasGroup = view->Reward2Text->gameObject()->AddComponent<engine::CanvasGroup>();
    view->Reward2ImageCanvasGroup = view->Reward2Image->gameObject()->AddComponent<engine::CanvasGroup>();

    int pressed = 0;
    // 1000 times the ratio 2 is 2000, shown in short form as "x2K". The second amount is 0, so its
    // text goes to alpha 0 and the first pair takes the one-amount positions.
    view->SetReward([&] { ++pressed; }, Decimal(1000), 0, 2);
    EXPECT_EQ(view->BtnText->text(), LanguageUtil::GetLanguage("KEY_Button_11"));
    EXPECT_EQ(view->Reward1Text->text(), "x2K");
    EXPECT_EQ(view->Reward2TextCanvasGroup->alpha, 0.0f);
    EXPECT_EQ(view->Reward1ImageRectTransform->localPosition().x, -37.0f);
    EXPECT_EQ(view->Reward1TextRectTransform->localPosition().x, 116.0f);

    // Both amounts are multiplied: 100 * 5 = 500 and 3 * 5 = 15. To make room for the second pair,
    // the first icon and text each move left by 132, from -37 to -169 and from 116 to -16.
    view->SetReward([&] { pressed += 10; }, Decimal(100), 3, 5);
    EXPECT_EQ(view->BtnText->text(), LanguageUtil::GetLanguage("KEY_Button_30"));
    EXPECT_EQ(view->Reward1Text->text(), "x500");
    EXPECT_EQ(view->Reward2Text->text(), "x15");
    EXPECT_EQ(view->Reward2ImageCanvasGroup->alpha, 1.0f);
    EXPECT_EQ(view->Reward1ImageRectTransform->localPosition().x, -169.0f);
    EXPECT_EQ(view->Reward1TextRectTransform->localPosition().x, -16.0f);

    // Nothing to give: one amount, the diamond icon and x0.
    view->SetReward([&] { pressed += 100; }, Decimal(0), 0, 2);
    EXPECT_EQ(view->Reward1Text->text(), "x0");

    // The last bound action runs on each press and is not lost by pressing.
    view->RewardBtn->onClick.Invoke();
    // SetReward must replace the earlier action, not add to it. Two presses of the last one give 2
    // * 100 = 200; had all three stayed bound, each press would add 111 and the total would be
    // 222.
    view->RewardBtn->onClick.Invoke();
    EXPECT_EQ(pressed, 200);
}

}  // namespace
