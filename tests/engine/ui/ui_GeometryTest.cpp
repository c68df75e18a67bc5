/*
 * Checks the numbers that rectangles, canvas scaling, layout groups, text and image meshes produce
 * against figures worked out by hand. Each test builds its own UiWorld, places rectangles under
 * its root, changes a setting and reads the result back. The default world is 640 x 1200 with the
 * canvas centre at screen point (320, 600), so one canvas unit is one pixel. Scaler and layout
 * group results are read after Canvas::ForceUpdateCanvases, while rectangles, text generators and
 * meshes are read straight after the setters.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/FontCache.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/layout/GridLayoutGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"

using namespace engine;
using uitest::UiWorld;

TEST(UiRectTransform, AnchorsPivotOffsetsAndCorners)
{
    UiWorld w;
    RectTransform* parent = UiWorld::Rect(w.root(), "P", 0, 0, 400, 200);
    GameObject* go = GameObject::Create("C", parent);
    auto* rt = go->AddComponent<RectTransform>();
    // Stretched horizontally with 10 / 20 insets, 50 high, pivot at the bottom-left, 5 above the bottom.
    rt->SetLayout({0, 0}, {1, 0}, {0, 0}, {10, 5}, {-30, 50});
    // With anchors apart, the size is the anchor span plus the size delta: 400 - 30 = 370.
    // Vertically the anchors coincide, so the height is the delta alone.
    EXPECT_FLOAT_EQ(rt->rect().width, 370.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 50.0f);
    EXPECT_EQ(rt->offsetMin(), glm::vec2(10, 5));
    // The lower offset is the anchored position because the pivot is the bottom-left; adding the
    // size delta gives the upper one: (10 - 30, 5 + 50).
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-20, 55));
    glm::vec3 c[4];
    rt->GetWorldCorners(c);
    // Parent spans x -200..200, y -100..100 around the screen centre (320, 600).
    EXPECT_NEAR(c[0].x, 320 - 190, 1e-3);
    EXPECT_NEAR(c[0].y, 600 - 95, 1e-3);
    EXPECT_NEAR(c[2].x, 320 + 180, 1e-3);
    EXPECT_NEAR(c[2].y, 600 - 45, 1e-3);

    // The parent grows: the child keeps its offsets and stretches.
    parent->SetSizeDelta({600, 200});
    EXPECT_FLOAT_EQ(rt->rect().width, 570.0f);
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(10, 5));
    // Setting offsets back computes size and position.
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 100});
    // Zero insets fill the parent's 600. Both vertical anchors sit on the bottom edge, so the two
    // y offsets alone give the height.
    EXPECT_FLOAT_EQ(rt->rect().width, 600.0f);
    EXPECT_FLOAT_EQ(rt->rect().height, 100.0f);
    // Moving through the plain transform updates the anchored position.
    glm::vec3 lp = rt->localPosition();
    rt->SetLocalPosition(lp + glm::vec3(7, 3, 0));
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(7, 3));
}

TEST(UiRectTransform, ScreenToLocalAndBack)
{
    UiWorld w;
    RectTransform* rt = UiWorld::Rect(w.root(), "R", 100, -50, 80, 60);
    glm::vec2 local;
    // The rectangle's centre is at screen (320 + 100, 600 - 50) = (420, 550), so the point (430,
    // 555) is (10, 5) in local space.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {320 + 110, 600 - 45}, nullptr, local));
    EXPECT_NEAR(local.x, 10, 1e-3);
    EXPECT_NEAR(local.y, 5, 1e-3);
    glm::vec2 s = RectTransformUtility::WorldToScreenPoint(nullptr, rt->TransformPoint({10, 5, 0}), rt);
    EXPECT_NEAR(s.x, 430, 1e-3);
    EXPECT_NEAR(s.y, 555, 1e-3);
    // The right edge is 100 + 40 = 140 from the screen centre, so the two points fall one pixel
    // either side of it.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {320 + 139, 600 - 50}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {320 + 141, 600 - 50}));
}

// The window layer roots pick the match by the screen's shape: taller than 1200 / 640 matches width
// (exactly 1200 / 640 is not taller).
TEST(UiCanvasScaler, MatchRuleForPhoneAndTabletScreens)
{
    struct Case {
        int w, h;
        float match;
        float canvasW, canvasH;
    };
    // On 1080 x 2340 the width decides: the scale is 1080 / 640 = 1.6875. On 1536 x 2048 the
    // height decides: the scale is 2048 / 1200, which leaves a canvas 900 wide.
    const Case cases[] = {{1080, 2340, 0.0f, 640.0f, 2340.0f / 1.6875f},
                          {1536, 2048, 1.0f, 1536.0f / (2048.0f / 1200.0f), 1200.0f},
                          {640, 1200, 1.0f, 640.0f, 1200.0f}};
    for (const Case& c : cases) {
        UiWorld w(c.w, c.h);
        float ratio = static_cast<float>(c.h) / static_cast<float>(c.w);
        // The limit is 1.875, which a float holds exactly, so the 640 x 1200 case compares equal
        // and falls to match 1.
        float match = ratio > 1200.0f / 640.0f ? 0.0f : 1.0f;
        EXPECT_EQ(match, c.match) << c.w << "x" << c.h;
        w.canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = match;
        Canvas::ForceUpdateCanvases();
        Rect r = w.canvas->rectTransform()->rect();
        EXPECT_NEAR(r.width, c.canvasW, 1e-2) << c.w << "x" << c.h;
        EXPECT_NEAR(r.height, c.canvasH, 1e-2) << c.w << "x" << c.h;
        // A point at the screen's top-right corner is the canvas's corner.
        glm::vec2 p;
        ASSERT_TRUE(w.canvas->ScreenToCanvas({static_cast<float>(c.w), static_cast<float>(c.h)}, p));
        EXPECT_NEAR(p.x, r.xMax(), 1e-2);
        EXPECT_NEAR(p.y, r.yMax(), 1e-2);
    }
}

TEST(UiLayout, GridCentresRowsAndVerticalSkipsInactive)
{
    UiWorld w;
    RectTransform* box = UiWorld::Rect(w.root(), "Box", 0, 0, 640, 400);
    auto* grid = box->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {20, 10};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 3;
    // Equal side padding keeps the centring even: (640 - 20 - 340) / 2 + 10 = 150. The 5 is the
    // inset from the top that the y checks expect.
    grid->padding = {10, 10, 5, 0};
    grid->childAlignment = TextAnchor::UpperCenter;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(UiWorld::Rect(box, "c" + std::to_string(i), 0, 0, 10, 10));
    cells[1]->gameObject()->SetActive(false);  // skipped: the rest close up
    Canvas::ForceUpdateCanvases();
    // 3 columns of 100 with 20 between: 340 wide, centred in 640: first cell's left at 150 from the left edge.
    auto leftTop = [&](RectTransform* c) {
        glm::vec3 k[4];
        c->GetWorldCorners(k);
        // Corner 1 is the top-left. The box is as wide as the screen, so its left edge is at world
        // x 0 and nothing needs subtracting.
        return glm::vec2(k[1].x - (320 - 320), k[1].y);
    };
    EXPECT_NEAR(leftTop(cells[0]).x, 150, 1e-3);
    EXPECT_NEAR(leftTop(cells[0]).y, 600 + 200 - 5, 1e-3);
    // With cell 1 inactive, cell 2 takes the second column, one step of 100 + 20 along.
    EXPECT_NEAR(leftTop(cells[2]).x, 150 + 120, 1e-3);
    // Cells 0, 2 and 3 fill the first row. The lone cell 4 starts at the first column instead of
    // being centred by itself, and sits 80 + 10 lower.
    EXPECT_NEAR(leftTop(cells[4]).x, 150, 1e-3);  // second row
    EXPECT_NEAR(leftTop(cells[4]).y, 600 + 200 - 5 - 90, 1e-3);
    EXPECT_EQ(cells[0]->sizeDelta(), glm::vec2(100, 80));

    RectTransform* col = UiWorld::Rect(w.root(), "Col", 0, 0, 200, 500);
    auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
    v->spacing = 5;
    RectTransform* a = UiWorld::Rect(col, "a", 0, 0, 50, 40);
    RectTransform* hidden = UiWorld::Rect(col, "h", 0, 0, 50, 40);
    RectTransform* b = UiWorld::Rect(col, "b", 0, 0, 50, 30);
    hidden->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(a->anchoredPosition().y, -20.0f);
    // The hidden child adds neither its height nor a second gap: 40 + 5 reaches b's top and 15 its
    // middle. Counting it would give -105.
    EXPECT_FLOAT_EQ(b->anchoredPosition().y, -(40 + 5 + 15.0f));
    // A disabled group leaves children where they are.
    v->SetEnabled(false);
    b->SetAnchoredPosition({3, -200});
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(b->anchoredPosition(), glm::vec2(3, -200));
}

TEST(UiText, LayoutFiguresForDejaVuSans)
{
    UiWorld w;
    RectTransform* rt = UiWorld::Rect(w.root(), "T", 0, 0, 120, 100);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->SetFontSize(20);
    t->SetText("Hello world");
    const TextGenerator& g = t->cachedTextGenerator();
    FaceMetrics fm = FontCache::Face(Font::kLatinFile, 20);
    // The figures below hold for this face alone, so the test stops here when it did not load.
    ASSERT_TRUE(fm.loaded) << "DejaVu Sans is needed for the text figures";
    EXPECT_EQ(fm.lineSkip, 24);  // DejaVu Sans at 20 px
    EXPECT_EQ(FontCache::Glyph(Font::kLatinFile, 20, 'H').advance, 15);
    EXPECT_EQ(FontCache::Glyph(Font::kLatinFile, 20, 'l').advance, 6);
    // "Hello world" is 106 px: it fits 120 on one line.
    EXPECT_EQ(g.lineCount(), 1);
    EXPECT_EQ(g.characterCount(), 11);
    // Cursor positions are relative to the rectangle's centre: a 120 x 100 box starts at x -60
    // with its top at y 50, and the next character follows H's advance of 15.
    EXPECT_FLOAT_EQ(g.characters()[0].cursorPos.x, -60.0f);
    EXPECT_FLOAT_EQ(g.lines()[0].topY, 50.0f);
    EXPECT_FLOAT_EQ(g.characters()[1].cursorPos.x, -60.0f + 15);
    // Narrower: wraps at the space; the second line starts with "w".
    rt->SetSizeDelta({70, 100});
    const TextGenerator& g2 = t->cachedTextGenerator();
    ASSERT_EQ(g2.lineCount(), 2);
    // "Hello " is six characters, so index 6 is the "w"; the second line's top is one 24 px line
    // skip lower.
    EXPECT_EQ(g2.lines()[1].startCharIdx, 6);
    EXPECT_FLOAT_EQ(g2.lines()[1].topY, 50.0f - 24.0f);
    EXPECT_FLOAT_EQ(g2.characters()[6].cursorPos.x, -35.0f);
    EXPECT_FLOAT_EQ(g2.lines()[1].height, 24.0f);
    // Right alignment puts the line's end on the right edge.
    t->SetAlignment(TextAnchor::UpperRight);
    t->SetText("ab");
    const TextGenerator& g3 = t->cachedTextGenerator();
    float end = g3.characters()[1].cursorPos.x + g3.characters()[1].charWidth;
    EXPECT_FLOAT_EQ(end, 35.0f);
    // Truncate: a 30-high box holds one line of two.
    t->SetText("Hello world");
    rt->SetSizeDelta({70, 30});
    EXPECT_EQ(t->cachedTextGenerator().lineCount(), 1);
    // A second line would need 48 px of height. The six characters left are "Hello" and the space
    // it wrapped at.
    EXPECT_EQ(t->cachedTextGenerator().characterCount(), 6);
    // Chinese comes from the CJK font and wraps between characters; markup stays text.
    t->SetText("<b>\xe4\xbd\xa0\xe5\xa5\xbd</b>");
    rt->SetSizeDelta({400, 100});
    const TextGenerator& g4 = t->cachedTextGenerator();
    // Characters are counted, not bytes: 3 for the opening tag, 2 Chinese and 4 for the closing
    // tag, though each Chinese one takes three bytes in UTF-8.
    EXPECT_EQ(g4.characterCount(), 9);
    int cjk = 0;
    // A quad stores an index into the generator's font list; each match adds one, so the sum is
    // the number of glyphs drawn from the CJK font.
    for (const GlyphQuad& q : g4.quads()) cjk += g4.fontFiles()[static_cast<size_t>(q.font)] == Font::kCjkFile;
    EXPECT_EQ(cjk, 2);
}

TEST(UiImage, FilledAndSlicedMeshes)
{
    UiWorld w;
    RectTransform* rt = UiWorld::Rect(w.root(), "I", 0, 0, 200, 100);
    auto* img = rt->gameObject()->AddComponent<Image>();
    auto tex = std::make_shared<Texture2D>(64, 64);
    img->SetSprite(Sprite::Create(tex, {0, 0, 64, 64}, {0.5f, 0.5f}, 100.0f, {16, 16, 16, 16}));
    img->SetType(Image::Type::Filled);
    img->SetFillMethod(Image::FillMethod::Horizontal);
    img->SetFillAmount(0.25f);
    const VertexHelper& m = img->GetMesh();
    ASSERT_EQ(m.currentVertCount(), 4);
    // A quarter of the 200 width is 50, measured from the left edge at -100. The texture
    // coordinate is cut at the same fraction, so the picture is cropped, not squeezed.
    EXPECT_FLOAT_EQ(m.vertices()[2].position.x, -100.0f + 50.0f);
    EXPECT_FLOAT_EQ(m.vertices()[2].uv0.x, 0.25f);
    img->SetType(Image::Type::Sliced);
    // The 16 px borders split the sprite into three columns and three rows, each patch with its
    // own four vertices.
    EXPECT_EQ(img->GetMesh().currentVertCount(), 9 * 4);
    img->SetNativeSize();
    // The native size comes from the sprite's 64 x 64 area and replaces the 200 x 100 set above.
    EXPECT_EQ(rt->sizeDelta(), glm::vec2(64, 64));
}
