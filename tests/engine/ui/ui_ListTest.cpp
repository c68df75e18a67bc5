/*
 * Tests that a looping list shows the right rows while reusing a small set of cell objects. The
 * scene helper builds a 500 high view over 100 high rows, and each check reads back the visible
 * cells and confirms that each cell was told its own index. One list object is driven through
 * refills, a scroll and shrinking totals, so each step starts from the state the previous one
 * left.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/widgets/LoopScrollRect.h"

using namespace engine;
using uitest::UiWorld;

namespace {
struct Row : Behaviour {
    // No row has index -1, so a cell that was shown without being told its index fails the
    // comparison in Shown().
    int index = -1;
    int told = 0;
    void ScrollCellIndex(int i)
    {
        index = i;
        ++told;
    }
};

struct ListScene {
    UiWorld w;
    LoopVerticalScrollRect* list = nullptr;
    GameObject* tpl = nullptr;
    ListScene()
    {
        // Row is local to this file, so the list can't name its type; registering the method here
        // lets it be reached by name.
        Reflect<Row>("Row").Base<Behaviour>().Method("ScrollCellIndex", &Row::ScrollCellIndex);
        RectTransform* view = UiWorld::Rect(w.root(), "List", 0, 0, 300, 500);
        RectTransform* content = UiWorld::Rect(view, "Content", 0, 0, 300, 0);
        tpl = GameObject::Create("RowTpl");
        auto* trt = tpl->AddComponent<RectTransform>();
        trt->SetSizeDelta({300, 100});
        tpl->AddComponent<Row>();
        tpl->SetActive(false);
        list = view->gameObject()->AddComponent<LoopVerticalScrollRect>();
        list->content = Ref<RectTransform>(content);
        list->cellTemplate = Ref<GameObject>(tpl);
        // With zero spacing, row i starts at i * 100, which the expected indices below rely on.
        list->spacing = {0, 0};
    }
    std::vector<int> Shown() const
    {
        std::vector<int> out;
        for (auto& [i, g] : list->visibleCells()) {
            EXPECT_EQ(g->GetComponent<Row>()->index, i);
            out.push_back(i);
        }
        return out;
    }
};
}  // namespace

TEST(UiLoopList, RecyclesFewCellsRefillsAndScrolls)
{
    ListScene s;
    s.list->SetTotalCount(100);
    s.list->RefillCells(0);
    // 500 high view, 100 high rows: rows 0..5 touch the view.
    EXPECT_EQ(s.Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_LE(s.list->cellObjectCount(), 8);

    s.list->RefillCells(40);
    EXPECT_EQ(s.Shown().front(), 40);
    EXPECT_EQ(s.Shown().size(), 6u);
    EXPECT_LE(s.list->cellObjectCount(), 8);

    // Near the end the list stops at the last row.
    s.list->RefillCells(98);
    EXPECT_EQ(s.Shown().back(), 99);
    // Starting at 98 would fill only 200 of the 500 units, so the start moves back to 100 - 5 =
    // 95.
    EXPECT_EQ(s.Shown().front(), 95);

    s.list->RefillCells(0);
    s.list->ScrollToCell(23, 1200.0f);
    // The frame cap turns a scroll that never finishes into a failed check instead of a hang.
    for (int i = 0; i < 300 && s.list->isScrollingToCell(); ++i) UiWorld::Frame();
    EXPECT_FALSE(s.list->isScrollingToCell());
    EXPECT_EQ(s.Shown().front(), 23);
    EXPECT_LE(s.list->cellObjectCount(), 8);

    // Fewer rows: refresh keeps only those that exist; zero rows show nothing.
    s.list->SetTotalCount(3);
    s.list->RefreshCells();
    EXPECT_EQ(s.Shown(), (std::vector<int>{0, 1, 2}));
    s.list->SetTotalCount(0);
    s.list->RefreshCells();
    EXPECT_TRUE(s.Shown().empty());
}
