// A window leaves out frames that draw nothing new and draws a changed frame again only around
// the sprites that moved; the picture must be the one a whole frame would give.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/render/GLBackend.h"
#include "engine/ui/Image.h"

using namespace rendertest;

namespace {

constexpr int kWidth = 240, kHeight = 450;

struct DamageWorld : RenderWorld {
    Canvas* canvas = nullptr;
    GLBackend* gl = nullptr;
    std::string error;
    DamageWorld() : RenderWorld(kWidth, kHeight) {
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
    RectTransform* Box(const std::string& name, glm::vec2 at, glm::vec2 size, Color color) {
        GameObject* go = GameObject::Create(name, canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
        go->AddComponent<Image>()->SetColor(color);
        return rt;
    }
    std::vector<uint8_t> Pixels() {
        int w = 0, h = 0;
        std::vector<uint8_t> px;
        EXPECT_TRUE(gl->ReadPixels(w, h, px));
        return px;
    }
};

TEST(RenderFrameDamage, UnchangedFramesAreLeftOutAndMovedSpritesRedrawOnlyTheirPlace) {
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

}  // namespace
