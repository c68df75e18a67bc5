// Outlined texts on offscreen GL: what they cost in shaded pixels and that they still look like the
// text over four copies of it shifted by the outline's distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "GoldenImage.h"
#include "RenderFixture.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/ui/text/Outline.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Image.h"

using namespace rendertest;

namespace {
const Color kBackground{0.3f, 0.6f, 0.3f, 1};
const Color kTextColour{1.0f, 0.85f, 0.2f, 1};
const Color kOutlineColour{0.04f, 0.06f, 0.15f, 1};

/// Frames of 480 x 900 (the canvas at 0.75: the outline's reach falls between texels) and of
/// 640 x 1200 (at 1: on whole texels).
class TextOutline : public ::testing::TestWithParam<glm::ivec2> {
protected:
    const int kWidth = GetParam().x, kHeight = GetParam().y;
    void SetUp() override
    {
        std::string error;
        auto gl = GLBackend::CreateOffscreen(kWidth, kHeight, error);
        if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
        backend = gl.get();
        Renderer::SetBackend(std::move(gl));
        canvas = RenderWorld::MakeUiCanvas();
        auto* back = UiRect(canvas->transform(), "Back", 0, 0, 640, 1200)->gameObject()->AddComponent<Image>();
        back->SetColor(kBackground);
    }
    /// A text of the test's look at (x, y) of the canvas, under what was made before it.
    Text* Label(const std::string& text, glm::vec2 at, const Color& colour, int size)
    {
        auto* t = UiRect(canvas->transform(), "Label", at.x, at.y, 560, 120)->gameObject()->AddComponent<Text>();
        t->SetFontSize(size);
        t->SetAlignment(TextAnchor::MiddleCenter);
        t->SetText(text);
        t->SetColor(colour);
        return t;
    }
    /// Renders a frame and returns the pixels it shaded.
    double Shaded()
    {
        backend->SetCountFill(true);
        Renderer::RenderNow();
        backend->SetCountFill(false);
        return backend->lastFill().shaded();
    }
    goldentest::Shot ReadBack()
    {
        goldentest::Shot shot;
        if (!backend->ReadPixels(shot.width, shot.height, shot.rgba)) ADD_FAILURE() << "no read-back";
        return shot;
    }

    RenderWorld world{kWidth, kHeight};
    GLBackend* backend = nullptr;
    Canvas* canvas = nullptr;
};

/// The outline as four copies of the text's quads shifted by ±x, ±y under it: the look kept.
class FourCopies : public BaseMeshEffect {
public:
    Color colour;
    glm::vec2 distance{0.0f};
    void ModifyMesh(VertexHelper& vh) override
    {
        std::vector<UIVertex> stream, out;
        vh.GetUIVertexStream(stream);
        for (int c = 0; c < 4; ++c)
            for (UIVertex v : stream) {
                v.position.x += (c & 1) ? distance.x : -distance.x;
                v.position.y += (c & 2) ? distance.y : -distance.y;
                Color32 c = Color32::From(colour);
                c.a = static_cast<uint8_t>(c.a * v.color.a / 255u);  // as the outline's useGraphicAlpha
                v.color = c;
                out.push_back(v);
            }
        out.insert(out.end(), stream.begin(), stream.end());
        vh.Clear();
        vh.AddUIVertexTriangleStream(out);
    }
};

int Diff(const glm::ivec3& a, const glm::ivec3& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

glm::ivec3 Rgb(const Color& c)
{
    return glm::ivec3(std::lround(c.r * 255), std::lround(c.g * 255), std::lround(c.b * 255));
}

}  // namespace

TEST_P(TextOutline, AnOutlinedTextShadesAboutOneGrownQuadPerGlyphAndLooksLikeTheFourCopiesUnderIt)
{
    // Distances in canvas units (at 0.75 whole and half pixels of the frame), the game's own
    // (2, -2) among them; texts faded half out, whose outline's copies added up; and a small
    // label in both fonts.
    struct Case {
        std::string word;
        glm::vec2 d;
        float alpha;
        int size = 64;
    };
    const Case cases[] = {
        {"Lv.38", {4, -4}, 1.0f}, {"Lv.38", {2, -2}, 1.0f}, {"Lv.38", {4, 2}, 1.0f},
        {"HIT", {4, -4}, 1.0f},   {"HIT", {2, -2}, 1.0f},   {"HIT", {4, 2}, 1.0f},
        {"HIT", {2, -2}, 0.5f},   {"Lv.38", {4, -4}, 0.6f}, {"\u5c0f\u660e\u65e5 100%", {2, -2}, 1.0f, 24}};
    const glm::vec2 at{7.3f, 40.6f};  // off the pixel grid
    const double background = Shaded();
    for (const Case& c : cases) {
        const std::string& word = c.word;
        const glm::vec2 d = c.d;
        SCOPED_TRACE(word + " at (" + std::to_string(d.x) + ", " + std::to_string(d.y) + "), alpha " +
                     std::to_string(c.alpha));
        Color textColour = kTextColour;
        textColour.a = c.alpha;
        // The look aimed at: the text over four copies in the outline colour, shifted by ±x, ±y.
        Text* over = Label(word, at, textColour, c.size);
        auto* copies = over->gameObject()->AddComponent<FourCopies>();
        copies->colour = kOutlineColour;
        copies->distance = d;
        copies->SetGraphicDirty();
        const double plain = Shaded() - background;
        const goldentest::Shot want = ReadBack();
        Object::DestroyImmediate(copies);
        auto* outline = over->gameObject()->AddComponent<Outline>();
        outline->effectColor = kOutlineColour;
        outline->effectDistance = d;
        outline->SetGraphicDirty();
        const double outlined = Shaded() - background;
        const goldentest::Shot got = ReadBack();
        Object::DestroyImmediate(over->gameObject());

        // Five copies of each glyph cost five times one; one quad grown by the outline's
        // reach costs little more than the glyph.
        EXPECT_LE(outlined, 0.4 * plain) << "shaded " << outlined << " pixels for the outlined text, " << plain
                                         << " for the text and its four copies";

        // The same look: within what the golden pictures allow (a few pixels where the copies'
        // quads cut each other off may differ), and about as many pixels in the text's and in
        // the outline's colour.
        const goldentest::Diff diff = goldentest::Compare(got.rgba, want.rgba, kWidth, kHeight);
        EXPECT_TRUE(diff.Matches()) << "off the four copies' look: " << diff.Text();
        int textWant = 0, textGot = 0, ringWant = 0, ringGot = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const glm::ivec3 g = got.At({x + 0.5f, y + 0.5f}), w = want.At({x + 0.5f, y + 0.5f});
                textWant += Diff(w, Rgb(kTextColour)) <= 24;
                textGot += Diff(g, Rgb(kTextColour)) <= 24;
                ringWant += Diff(w, Rgb(kOutlineColour)) <= 24;
                ringGot += Diff(g, Rgb(kOutlineColour)) <= 24;
            }
        if (c.alpha < 1.0f) continue;  // no pixel in either colour itself
        EXPECT_GT(textWant, 80);
        EXPECT_NEAR(textGot, textWant, 0.1 * textWant) << "pixels in the text's colour";
        EXPECT_GT(ringWant, 80);
        EXPECT_NEAR(ringGot, ringWant, 0.1 * ringWant) << "pixels in the outline's colour";
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, TextOutline, ::testing::Values(glm::ivec2(480, 900), glm::ivec2(640, 1200)));
