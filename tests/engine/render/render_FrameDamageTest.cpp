// A window leaves out frames that draw nothing new and draws a changed frame again only around
// the sprites that moved; the picture must be the one a whole frame would give. Both cut what a
// canvas draws with the scissor, as does a list's rectangular mask: it keeps the very pixels the
// clip keeps.
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "SampleScene.h"
#include "engine/core/Input.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/gfx/RenderTexture.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/RawImage.h"
#include "engine/ui/widgets/RectMask2D.h"

using namespace rendertest;

namespace {

constexpr int kWidth = 240, kHeight = 450;

/// The largest difference of one colour channel between two pictures of the same size.
int WorstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    EXPECT_EQ(a.size(), b.size());
    int worst = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

struct DamageWorld : RenderWorld {
    Canvas* canvas = nullptr;
    GLBackend* gl = nullptr;
    std::string error;
    DamageWorld() : RenderWorld(kWidth, kHeight)
    {
        auto backend = GLBackend::CreateOffscreen(kWidth, kHeight, error);
        if (!backend) return;
        gl = backend.get();
        Renderer::SetBackend(std::move(backend));
        Renderer::Install();
        Renderer::SetSkipUnchangedFrames(true);
        auto* cam = MakeCamera("Clear", {0, 0, -10}, 0, 0);
        auto* clear = cam->gameObject()->AddComponent<CameraClear>();
        clear->clearFlags = CameraClearFlags::SolidColor;
        clear->backgroundColor = Color{0.1f, 0.2f, 0.4f, 1.0f};
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
    }
    ~DamageWorld() { Renderer::SetSkipUnchangedFrames(false); }
    RectTransform* Box(const std::string& name, glm::vec2 at, glm::vec2 size, Color color)
    {
        GameObject* go = GameObject::Create(name, canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
        go->AddComponent<Image>()->SetColor(color);
        return rt;
    }
    std::vector<uint8_t> Pixels()
    {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        EXPECT_TRUE(gl->ReadPixels(w, h, px));
        return px;
    }
    struct Drawn {
        Rect box;        ///< the damage drawn again
        FillCount fill;  ///< what drawing it shaded
    };
    /// Moves a piece, draws the frame again around what moved and checks the picture against the
    /// same frame drawn whole; a blended pixel may come out one step apart (the driver blends a
    /// quad cut by the box on another path).
    Drawn MoveAndCompare(RectTransform* piece, glm::vec2 to)
    {
        piece->SetAnchoredPosition(to);
        Runtime::Frame(1.0 / 60);
        EXPECT_FALSE(Renderer::lastFrameSkipped());
        const Drawn drawn{Renderer::lastDamage(), gl->lastFill()};
        const std::vector<uint8_t> partial = Pixels();
        Renderer::RenderNow();
        EXPECT_LE(WorstDifference(partial, Pixels()), 1) << "the partly drawn frame differs from the whole one";
        return drawn;
    }
};

TEST(RenderFrameDamage, UnchangedFramesAreLeftOutAndMovedSpritesRedrawOnlyTheirPlace)
{
    DamageWorld w;
    if (!w.gl) GTEST_SKIP() << "offscreen GL unavailable: " << w.error;
    w.Box("Backdrop", {0, 0}, {200, 400}, Color{0.3f, 0.3f, 0.3f, 1.0f});
    RectTransform* hand = w.Box("Hand", {-40, -80}, {30, 30}, Color{1, 0.8f, 0.2f, 0.8f});
    w.Box("Label", {0, 150}, {120, 20}, Color{1, 1, 1, 1});

    Runtime::Frame(1.0 / 60);
    EXPECT_FALSE(Renderer::lastFrameSkipped());
    Runtime::Frame(1.0 / 60);
    EXPECT_TRUE(Renderer::lastFrameSkipped()) << "a frame that draws the same was drawn again";

    // The hand moves: only the rectangle around its old and new place is drawn again.
    struct Step {
        glm::vec2 to;
    };
    for (const Step& s : {Step{{-30, -70}}, Step{{20, -60}}, Step{{60, 100}}}) {
        SCOPED_TRACE(testing::Message() << "hand to " << s.to.x << "," << s.to.y);
        hand->SetAnchoredPosition(s.to);
        Runtime::Frame(1.0 / 60);
        ASSERT_FALSE(Renderer::lastFrameSkipped());
        const Rect d = Renderer::lastDamage();
        EXPECT_GT(d.width * d.height, 0.0f);
        EXPECT_LT(d.width * d.height, 0.5f * kWidth * kHeight) << "the whole frame was drawn again";
        const std::vector<uint8_t> partial = w.Pixels();
        // The same frame drawn whole.
        Renderer::RenderNow();
        EXPECT_EQ(partial, w.Pixels()) << "the partly drawn frame differs from the whole one";
    }

    // Two things move far apart (a hand low down, a label high up): each place is drawn again on
    // its own, not the big box around both, and the picture is still the whole frame's.
    RectTransform* label = nullptr;
    for (Transform* t : {w.canvas->transform()})
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->name() == "Label") label = dynamic_cast<RectTransform*>(t->GetChild(i));
    ASSERT_NE(label, nullptr);
    hand->SetAnchoredPosition({-60, -150});
    Runtime::Frame(1.0 / 60);
    hand->SetAnchoredPosition({-56, -146});
    label->SetAnchoredPosition({4, 154});
    Runtime::Frame(1.0 / 60);
    ASSERT_FALSE(Renderer::lastFrameSkipped());
    const std::vector<Rect> apart = Renderer::lastDamageRects();
    ASSERT_EQ(apart.size(), 2u);
    const Rect box = Renderer::lastDamage();
    EXPECT_LT(apart[0].width * apart[0].height + apart[1].width * apart[1].height, 0.5f * box.width * box.height);
    const std::vector<uint8_t> twoPlaces = w.Pixels();
    Renderer::RenderNow();
    EXPECT_EQ(twoPlaces, w.Pixels()) << "the frame drawn in two places differs from the whole one";

    // Something new on screen draws the whole frame.
    w.Box("Toast", {0, 0}, {100, 40}, Color{0, 1, 0, 1});
    Runtime::Frame(1.0 / 60);
    const Rect whole = Renderer::lastDamage();
    EXPECT_EQ(whole.width * whole.height, static_cast<float>(kWidth * kHeight));
    const std::vector<uint8_t> withToast = w.Pixels();
    Renderer::RenderNow();
    EXPECT_EQ(withToast, w.Pixels());
}

TEST(RenderFrameDamage, SmallMotionsAtRestAreDrawnAtTheRestRateAndInputDrawsEveryFrame)
{
    // A hand bobbing on a screen nobody touches is drawn at the rest rate; the frame drawn holds
    // every move since the last one (the picture is the whole frame's). A touch brings back every
    // frame at once; a big change is never held back.
    DamageWorld w;
    if (!w.gl) GTEST_SKIP() << "offscreen GL unavailable: " << w.error;
    Renderer::SetRestFrameRate(20.0);
    w.Box("Backdrop", {0, 0}, {200, 400}, Color{0.3f, 0.3f, 0.3f, 1.0f});
    RectTransform* hand = w.Box("Hand", {-40, -80}, {30, 30}, Color{1, 0.8f, 0.2f, 0.8f});
    Runtime::Frame(1.0 / 60);
    auto bob = [&](int frames, bool touching) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            if (touching) Input::PushPointerEvent(PointerEvent{PointerEvent::Kind::Move, 0, {10.0f + i, 10.0f}});
            hand->SetAnchoredPosition({-40.0f + static_cast<float>(i % 7), -80.0f + static_cast<float>(i % 5)});
            Runtime::Frame(1.0 / 60);
            drawn += Renderer::lastFrameSkipped() ? 0 : 1;
        }
        return drawn;
    };
    bob(90, false);  // past the time after the last input that counts as at rest
    struct Case {
        const char* what;
        int frames;
        bool touching;
        int least, most;
    };
    const Case cases[] = {
        {"at rest", 60, false, 19, 21},
        {"touched", 30, true, 30, 30},
        {"just after a touch", 30, false, 30, 30},
    };
    for (const Case& c : cases) {
        const int drawn = bob(c.frames, c.touching);
        EXPECT_GE(drawn, c.least) << c.what;
        EXPECT_LE(drawn, c.most) << c.what;
    }
    bob(90, false);
    // The frame drawn at rest is the whole frame's picture.
    int waited = 0;
    hand->SetAnchoredPosition({-20, -60});
    do Runtime::Frame(1.0 / 60);
    while (Renderer::lastFrameSkipped() && ++waited < 10);
    ASSERT_LT(waited, 10);
    const std::vector<uint8_t> atRest = w.Pixels();
    Renderer::RenderNow();
    EXPECT_EQ(atRest, w.Pixels()) << "a frame drawn at the rest rate missed a move";
    // A model turning in a render texture (a gun viewer) is no small motion: every frame.
    Camera* preview = RenderWorld::MakeCamera("Preview", {0, 0, -10}, 5, 1u << 7);
    preview->targetTexture = std::make_shared<RenderTexture>(32, 32);
    auto* clear = preview->gameObject()->AddComponent<CameraClear>();
    clear->clearFlags = CameraClearFlags::SolidColor;
    RectTransform* view = w.Box("View", {60, 150}, {60, 60}, Color{1, 1, 1, 1});
    Object::Destroy(view->gameObject()->GetComponent<Image>());
    Runtime::Frame(1.0 / 60);
    view->gameObject()->AddComponent<RawImage>()->SetTexture(preview->targetTexture);
    for (int i = 0; i < 90; ++i) Runtime::Frame(1.0 / 60);
    int turned = 0;
    for (int i = 0; i < 30; ++i) {
        clear->backgroundColor = Color{static_cast<float>(i % 2), 0.5f, 0.0f, 1.0f};
        Runtime::Frame(1.0 / 60);
        turned += Renderer::lastFrameSkipped() ? 0 : 1;
    }
    EXPECT_EQ(turned, 30) << "a render texture's new picture waited for the rest rate";
    Object::Destroy(preview->gameObject());
    Object::Destroy(view->gameObject());
    // Something new on screen is drawn at once, even at rest.
    for (int i = 0; i < 90; ++i) Runtime::Frame(1.0 / 60);
    w.Box("Toast", {0, 0}, {100, 40}, Color{0, 1, 0, 1});
    Runtime::Frame(1.0 / 60);
    EXPECT_FALSE(Renderer::lastFrameSkipped()) << "a new toast waited for the rest rate";
    Renderer::SetRestFrameRate(0.0);
}

TEST(RenderFrameDamage, AStillCanvasUnderABoxIsCutFromWhatItsCornersWereNotProjectedAgain)
{
    // A hall of many cells that stays still and a hand that moves on a canvas of its own: each
    // frame draws only around the hand, cutting the hall's triangles to that box. Where the hall's
    // corners fall on screen is worked out once, not again for every box of every frame, and the
    // picture is still the whole frame's.
    DamageWorld w;
    if (!w.gl) GTEST_SKIP() << "offscreen GL unavailable: " << w.error;
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 4; ++col)
            w.Box("Cell", {-90.0f + col * 60.0f, -190.0f + row * 40.0f}, {50, 30}, Color{0.8f, 0.3f, 0.3f, 1});
    GameObject* top = GameObject::Create("HandCanvas");
    top->AddComponent<RectTransform>();
    Canvas* handCanvas = top->AddComponent<Canvas>();
    handCanvas->sortingOrder = 5;
    GameObject* handGo = GameObject::Create("Hand", handCanvas->transform());
    auto* hand = handGo->AddComponent<RectTransform>();
    hand->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    handGo->AddComponent<Image>()->SetColor(Color{1, 1, 0, 1});
    for (int i = 0; i < 3; ++i) Runtime::Frame(1.0 / 60);
    const uint64_t projected = w.gl->cornersProjected();
    for (int i = 0; i < 20; ++i) {
        hand->SetAnchoredPosition({static_cast<float>((i + 1) % 4) * 3.0f, 0.0f});
        Runtime::Frame(1.0 / 60);
        ASSERT_FALSE(Renderer::lastFrameSkipped());
    }
    // The hall's corners once (its kept batches settle in the first frames), the hand's own
    // canvas changes each frame: its four corners are worked out again each time.
    EXPECT_LE(w.gl->cornersProjected() - projected, 40u * 4u + 20u * 4u) << "the still hall's corners were projected again";
    const std::vector<uint8_t> partial = w.Pixels();
    Renderer::RenderNow();
    EXPECT_LE(WorstDifference(partial, w.Pixels()), 1) << "the partly drawn frame differs from the whole one";
}

TEST(RenderFrameDamage, ABoxOverALongCanvasDrawsWhatTheWholeFrameDoes)
{
    // Many draws in one canvas, most of them far from the moving piece: a box that leaves the far
    // ones out must still hand the near ones their own triangles (two pictures that alternate
    // break the canvas into separate draws, each a run of its own texture). A blended pixel may
    // come out one step apart: the driver blends a quad cut by the box on another path.
    DamageWorld w;
    if (!w.gl) GTEST_SKIP() << "offscreen GL unavailable: " << w.error;
    const std::shared_ptr<Sprite> frames[2] = {FrameSprite(Color32{200, 60, 60, 255}),
                                               FrameSprite(Color32{60, 200, 90, 180})};
    for (int row = 0; row < 12; ++row) {
        for (int col = 0; col < 3; ++col) {
            RectTransform* rt = w.Box("Cell", {-70.0f + col * 70.0f, -200.0f + row * 36.0f}, {60, 30}, Color{1, 1, 1, 1});
            rt->gameObject()->GetComponent<Image>()->SetSprite(frames[(row + col) % 2]);
        }
        w.Box("Bar", {0, -186.0f + row * 36.0f}, {210, 4}, Color{0.9f, 0.9f, 1.0f, 0.6f});
    }
    RectTransform* piece = w.Box("Piece", {30, 20}, {16, 16}, Color{1, 0.8f, 0.2f, 0.9f});
    Runtime::Frame(1.0 / 60);
    for (const glm::vec2 to : {glm::vec2{34, 24}, glm::vec2{-60, -150}, glm::vec2{70, 180}}) {
        SCOPED_TRACE(testing::Message() << "piece to " << to.x << "," << to.y);
        const Rect d = w.MoveAndCompare(piece, to).box;
        EXPECT_LT(d.width * d.height, 0.5f * kWidth * kHeight) << "the whole frame was drawn again";
    }
}

TEST(RenderFrameDamage, APanelsOpaqueCentreOverTheWholeBoxHidesWhatLiesUnderIt)
{
    // A pop-up's sliced panel (a see-through rounded frame round a one-coloured opaque centre)
    // over a busy backdrop; a piece moves on it. While the box around the piece lies inside the
    // centre, nothing under the panel is drawn in it; once the box reaches past the centre's edge
    // what lies under the frame shows again. Either way the picture is the whole frame's.
    DamageWorld w;
    if (!w.gl) GTEST_SKIP() << "offscreen GL unavailable: " << w.error;
    w.gl->SetCountFill(true);
    for (int i = 0; i < 6; ++i)
        w.Box("Stripe", {-90.0f + i * 36.0f, 0}, {20, 420}, Color{0.2f + 0.1f * i, 0.5f, 0.3f, 0.7f});
    RectTransform* panel = w.Box("Panel", {0, 0}, {180, 240}, Color{1, 1, 1, 1});
    panel->gameObject()->GetComponent<Image>()->SetSprite(FrameSprite(Color32{40, 60, 140, 255}));
    RectTransform* piece = w.Box("Piece", {0, 0}, {16, 16}, Color{1, 0.8f, 0.2f, 0.9f});
    Runtime::Frame(1.0 / 60);
    struct Step {
        glm::vec2 to;
        bool insideCentre;
    };
    for (const Step& st : {Step{{6, 4}, true}, Step{{10, 8}, true}, Step{{82, 8}, false}, Step{{86, 4}, false}}) {
        SCOPED_TRACE(testing::Message() << "piece to " << st.to.x << "," << st.to.y);
        const DamageWorld::Drawn drawn = w.MoveAndCompare(piece, st.to);
        const double box = static_cast<double>(drawn.box.width) * drawn.box.height;
        // Inside the centre: the centre's quad and the piece (the stripes and the clear skipped).
        // Past its edge the frame is cleared and drawn again under the box (the stripes' parts
        // under the centre are still cut out, so the fill alone tells little there).
        const double shaded = drawn.fill.shaded() + drawn.fill.clears;
        if (st.insideCentre) {
            EXPECT_LT(shaded, 2.5 * box);
            EXPECT_EQ(drawn.fill.clears, 0.0);
        } else {
            EXPECT_GE(drawn.fill.clears, box);
        }
    }
}

TEST(RenderFrameDamage, AMaskCutsAtThePixelsWhoseCentresItHolds)
{
    // The mask's edges fall between pixel centres: 110.7 to 150.3 across, 200.8 to 240.2 up, so
    // columns 111-149 and rows 201-239 show what it holds.
    DamageWorld w;
    if (!w.gl) GTEST_SKIP() << "offscreen GL unavailable: " << w.error;
    RectTransform* mask = w.Box("Mask", {10.5f, -4.5f}, {39.6f, 39.4f}, Color{0, 0, 0, 0});
    mask->gameObject()->AddComponent<RectMask2D>();
    GameObject* inner = GameObject::Create("Inner", mask);
    inner->AddComponent<RectTransform>()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {120, 120});
    inner->AddComponent<Image>()->SetColor(Color{1, 0, 0, 1});
    Runtime::Frame(1.0 / 60);
    const std::vector<uint8_t> px = w.Pixels();
    // Pixels come top row first; x and y here count from the bottom left like the frame.
    auto red = [&](int x, int y) { return px[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4] == 255; };
    for (int x = 105; x <= 155; ++x) EXPECT_EQ(red(x, 220), x >= 111 && x <= 149) << "column " << x;
    for (int y = 195; y <= 245; ++y) EXPECT_EQ(red(130, y), y >= 201 && y <= 239) << "row " << y;
}

TEST(RenderFrameDamage, ARenderTextureShowsWhatItsCameraDrewByTheFrameAfter)
{
    // A camera that clears all of its texture draws into a second buffer while the screen shows
    // the first (sampling what the driver is still drawing would wait for it): what it drew shows
    // a frame later, and that frame is drawn though nothing else changed. Both frames draw the
    // screen again only where the texture shows. A frame drawn at once (a screenshot) shows it at
    // once.
    DamageWorld w;
    if (!w.gl) GTEST_SKIP() << "offscreen GL unavailable: " << w.error;
    Camera* preview = RenderWorld::MakeCamera("Preview", {0, 0, -10}, 5, 1u << 7);
    preview->targetTexture = std::make_shared<RenderTexture>(32, 32);
    auto* clear = preview->gameObject()->AddComponent<CameraClear>();
    clear->clearFlags = CameraClearFlags::SolidColor;
    clear->backgroundColor = Color{1, 0, 0, 1};
    RectTransform* view = w.Box("View", {-70, -170}, {80, 80}, Color{1, 1, 1, 1});  // low on the left
    Object::Destroy(view->gameObject()->GetComponent<Image>());
    Runtime::Frame(1.0 / 60);
    view->gameObject()->AddComponent<RawImage>()->SetTexture(preview->targetTexture);
    auto centre = [&w] {  // of the view
        const std::vector<uint8_t> px = w.Pixels();
        const size_t i = (static_cast<size_t>(kHeight / 2 + 170) * kWidth + kWidth / 2 - 70) * 4;
        return glm::ivec3(px[i], px[i + 1], px[i + 2]);
    };
    auto settle = [&] {
        for (int i = 0; i < 3; ++i) Runtime::Frame(1.0 / 60);
        EXPECT_TRUE(Renderer::lastFrameSkipped()) << "frames kept being drawn";
    };
    settle();
    EXPECT_EQ(centre(), glm::ivec3(255, 0, 0));

    auto drawnWhereItShows = [] {
        const Rect d = Renderer::lastDamage();
        EXPECT_GT(d.width * d.height, 80.0f * 80.0f);
        EXPECT_LT(d.width * d.height, 0.25f * kWidth * kHeight) << "the whole frame was drawn again";
    };
    clear->backgroundColor = Color{0, 1, 0, 1};
    Runtime::Frame(1.0 / 60);
    EXPECT_FALSE(Renderer::lastFrameSkipped());
    drawnWhereItShows();
    Runtime::Frame(1.0 / 60);
    EXPECT_FALSE(Renderer::lastFrameSkipped()) << "the frame that shows what the texture drew was left out";
    drawnWhereItShows();
    EXPECT_EQ(centre(), glm::ivec3(0, 255, 0));
    // The clear under a box may round a step apart from the whole frame's.
    const std::vector<uint8_t> partial = w.Pixels();
    Renderer::RenderNow();
    EXPECT_LE(WorstDifference(partial, w.Pixels()), 1) << "the partly drawn frame differs from the whole one";
    settle();
    EXPECT_EQ(centre(), glm::ivec3(0, 255, 0));

    // The texture changes while a piece far from it moves: the frame is drawn in two boxes, and
    // the texture drawn in the first still shows in the frame after.
    RectTransform* piece = w.Box("Piece", {96, 200}, {16, 16}, Color{1, 0.8f, 0.2f, 1});
    settle();
    piece->SetAnchoredPosition({100, 204});
    clear->backgroundColor = Color{1, 0, 1, 1};
    Runtime::Frame(1.0 / 60);
    EXPECT_EQ(Renderer::lastDamageRects().size(), 2u);
    Runtime::Frame(1.0 / 60);
    EXPECT_EQ(centre(), glm::ivec3(255, 0, 255)) << "what the texture drew last never showed";
    settle();

    clear->backgroundColor = Color{0, 0, 1, 1};
    Renderer::RenderNow();
    EXPECT_EQ(centre(), glm::ivec3(0, 0, 255));
}

}  // namespace
