// A rotated image on a screen canvas lands where its rotated rectangle is: its corners, its frame
// vertices on the null backend, its hit area, and its pixels on the offscreen GL backend, for a
// table of pivots and rotations (a 41 x 26 rectangle, so a mixed-up width and height shows).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/backend/GLBackend.h"
#include "engine/render/scene/RenderFrame.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"

using namespace rendertest;

namespace {

constexpr int kWidth = 320, kHeight = 240;
const glm::vec2 kSize{41, 26};
const glm::vec2 kAt{37, -22};  // canvas units from the screen's centre
const glm::vec2 kScreenCentre{kWidth * 0.5f, kHeight * 0.5f};

struct Turn {
    const char* name;
    glm::vec3 euler;
    // Where the rectangle's own x and y axes point on the screen, written out rather than derived.
    glm::vec2 xAxis, yAxis;
};

const Turn kTurns[] = {
    {"none", {0, 0, 0}, {1, 0}, {0, 1}},
    {"90", {0, 0, 90}, {0, 1}, {-1, 0}},
    {"-90", {0, 0, -90}, {0, -1}, {1, 0}},
    {"180", {0, 0, 180}, {-1, 0}, {0, -1}},
    {"flipped across", {180, 0, 180}, {-1, 0}, {0, 1}},
    {"30", {0, 0, 30}, {0.8660254f, 0.5f}, {-0.5f, 0.8660254f}},
};

const glm::vec2 kPivots[] = {{0.5f, 0.5f}, {0, 0}, {1, 0.5f}, {0.25f, 0.75f}};

/// The expected rectangle in screen pixels: the pivot at kAt, the rest turned about it.
struct Expected {
    glm::vec2 corners[4];  // lower-left, upper-left, upper-right, lower-right of the unturned rectangle
    glm::vec2 centre, lo, hi;
    glm::vec2 xAxis, yAxis;

    Expected(const Turn& t, glm::vec2 pivot) : xAxis(t.xAxis), yAxis(t.yAxis)
    {
        const glm::vec2 origin = kScreenCentre + kAt;
        auto place = [&](glm::vec2 local) { return origin + local.x * t.xAxis + local.y * t.yAxis; };
        const glm::vec2 mn = -pivot * kSize, mx = (glm::vec2(1) - pivot) * kSize;
        corners[0] = place(mn);
        corners[1] = place({mn.x, mx.y});
        corners[2] = place(mx);
        corners[3] = place({mx.x, mn.y});
        centre = place((mn + mx) * 0.5f);
        lo = hi = corners[0];
        for (const glm::vec2& c : corners) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    }
};

struct RotatedWorld : RenderWorld {
    Canvas* canvas = nullptr;
    RotatedWorld() : RenderWorld(kWidth, kHeight)
    {
        // A camera that only clears to black; the overlay canvas draws over it.
        auto* cam = MakeCamera("Clear", {0, 0, -10}, 0, 0);
        auto* clear = cam->gameObject()->AddComponent<CameraClear>();
        clear->clearFlags = CameraClearFlags::SolidColor;
        clear->backgroundColor = Color::black();
        GameObject* go = GameObject::Create("Canvas");
        go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
    }
    /// One white image, placed by its pivot and turned.
    Image* Place(const Turn& t, glm::vec2 pivot)
    {
        GameObject* go = GameObject::Create("Arm", canvas->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, pivot, kAt, kSize);
        rt->SetLocalEulerAngles(t.euler);
        return go->AddComponent<Image>();
    }
};

/// Runs `check(image, expected)` for every turn and pivot of the tables, with the image placed
/// and a frame drawn; a fatal failure stops at that case.
template <class Check>
void ForEachPlacement(RotatedWorld& w, Check check)
{
    for (const Turn& t : kTurns) {
        for (const glm::vec2& pivot : kPivots) {
            SCOPED_TRACE(testing::Message() << t.name << " pivot " << pivot.x << "," << pivot.y);
            Image* img = w.Place(t, pivot);
            Renderer::RenderNow();
            check(img, Expected(t, pivot));
            if (testing::Test::HasFatalFailure()) return;
            Object::DestroyImmediate(img->gameObject());
        }
    }
}

void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace

TEST(RenderRotatedRect, CornersVerticesAndHitAreaFollowTheTurnedRectangle)
{
    RotatedWorld w;
    ForEachPlacement(w, [&](Image* img, const Expected& e) {
        // World corners (a screen canvas at scale 1 has world units of screen pixels) and
        // their screen points.
        auto* rt = static_cast<RectTransform*>(img->transform());
        glm::vec3 wc[4];
        rt->GetWorldCorners(wc);
        for (int i = 0; i < 4; ++i) {
            ExpectNear(glm::vec2(wc[i]), e.corners[i], 1e-3f, "world corner");
            ExpectNear(RectTransformUtility::WorldToScreenPoint(nullptr, wc[i], rt), e.corners[i], 1e-3f, "screen corner");
        }

        // The frame's vertices, through the list's projection, are the same four points.
        const RenderFrame& f = Renderer::lastFrame();
        ASSERT_EQ(f.overlays.size(), 1u);
        const SpriteList& sl = f.overlays[0];
        ASSERT_EQ(sl.vertices.size(), 4u);
        std::vector<glm::vec2> px;
        for (const SpriteVertex& v : sl.vertices) {
            const glm::vec4 clip = sl.viewProjection * glm::vec4(v.position, 1.0f);
            px.push_back({(clip.x / clip.w + 1) * 0.5f * kWidth, (clip.y / clip.w + 1) * 0.5f * kHeight});
        }
        for (const glm::vec2& c : e.corners) {
            const bool found = std::any_of(px.begin(), px.end(), [&](glm::vec2 p) { return glm::length(p - c) < 1e-2f; });
            EXPECT_TRUE(found) << "no vertex at " << c.x << "," << c.y;
        }

        // Hits: just inside each edge of the turned rectangle, and just outside it.
        const glm::vec2 half = kSize * 0.5f;
        const glm::vec2 along[4] = {e.xAxis * half.x, -e.xAxis * half.x, e.yAxis * half.y, -e.yAxis * half.y};
        EXPECT_EQ(w.canvas->RaycastTop(e.centre), img);
        for (const glm::vec2& a : along) {
            const glm::vec2 unit = a / glm::length(a);
            EXPECT_EQ(w.canvas->RaycastTop(e.centre + a - 2.0f * unit), img) << "inside along " << a.x << "," << a.y;
            EXPECT_EQ(w.canvas->RaycastTop(e.centre + a + 2.0f * unit), nullptr) << "outside along " << a.x << "," << a.y;
        }
    });
}

TEST(RenderRotatedRect, PixelsCoverTheTurnedRectangleOnGL)
{
    RotatedWorld w;
    std::string error;
    auto gl = GLBackend::CreateOffscreen(kWidth, kHeight, error);
    if (!gl) GTEST_SKIP() << "offscreen GL unavailable: " << error;
    GLBackend* backend = gl.get();
    Renderer::SetBackend(std::move(gl));
    ForEachPlacement(w, [&](Image*, const Expected& e) {
        int pw = 0, ph = 0;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(backend->ReadPixels(pw, ph, rgba));
        ASSERT_EQ(pw, kWidth);

        // Lit pixels by their centres, y up from the bottom like the canvas.
        glm::vec2 lo{1e9f}, hi{-1e9f}, sum{0.0f};
        int count = 0;
        for (int row = 0; row < ph; ++row)
            for (int x = 0; x < pw; ++x) {
                if (rgba[(static_cast<size_t>(row) * pw + x) * 4] < 128) continue;
                const glm::vec2 c{x + 0.5f, ph - 1 - row + 0.5f};
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
                sum += c;
                ++count;
            }
        ASSERT_GT(count, 0);
        // The outermost lit centres lie within a pixel inside the rectangle's bounds.
        ExpectNear(lo, e.lo + 0.5f, 1.0f, "lower-left of the lit pixels");
        ExpectNear(hi, e.hi - 0.5f, 1.0f, "upper-right of the lit pixels");
        ExpectNear(sum / static_cast<float>(count), e.centre, 0.5f, "centre of the lit pixels");
        EXPECT_NEAR(count, kSize.x * kSize.y, kSize.x + kSize.y);
    });
}
