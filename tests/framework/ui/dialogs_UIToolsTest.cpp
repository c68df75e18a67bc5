// UITools (icon queue, grey images, window roots, touch tests, reward forwarding), the tutorial
// mask and the one-shot animation helper.

#include "dialogs_World.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Debug.h"
#include "engine/core/Input.h"
#include "engine/render/backend/BuiltinShader.h"
#include "engine/ui/widgets/Image.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/canvas/UiHeadless.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/ui/AnimatorPlayOnce.h"
#include "framework/ui/MaskItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dialogstest::DialogWorld;
using dialogstest::LogCapture;

namespace {

// Sprites of the game's resources used as icons.
constexpr const char* kIconA = "Builds/message/img/Spinner";
constexpr const char* kIconB = "UISprites/EmptyIcon";
constexpr const char* kIconC = "Builds/message/img/RoundFrame";

// The empty icon here is a sprite the fixture made itself, so a test can tell by pointer whether
// an image was cleared to the placeholder or got a loaded sprite. Images are then compared as
// short strings through Shown, which makes a failed expectation readable.
struct IconWorld : DialogWorld {
    std::shared_ptr<engine::Sprite> empty;
    IconWorld()
    {
        auto texture = std::make_shared<engine::Texture2D>(4, 4);
        empty = engine::Sprite::Create(texture, engine::Rect{0, 0, 4, 4});  // unnamed: never "the same"
        // The DialogWorld base is fully constructed before this body runs, so this call overrides
        // an empty icon set while the world started.
        UITools::SetEmptyIcon(empty);
    }
    engine::Image* NewImage(const char* name) const
    {
        return Rect(name, ViewLayer::Base, {0, 0}, {96, 96})->gameObject()->AddComponent<engine::Image>();
    }
    // Reduces an image to "none", "empty" or the path of its sprite. The null test has to come
    // first because path() is read through the pointer, and the placeholder is matched by
    // identity, not by path.
    static std::string Shown(const engine::Image* image, const std::shared_ptr<engine::Sprite>& empty)
    {
        const auto& sprite = image->sprite();
        if (!sprite) {
            return "none";
        }
        return sprite == empty ? "empty" : sprite->path();
    }
};

}  // namespace

// Both requests go to one image before a frame has run. The length of 2 shows that a newer request
// does not remove the older one from the queue; the older one is still worked off, but its sprite
// must not reach the image.
TEST(DialogsIconQueue, NewestRequestPerImageWinsAndTheEarlierSpriteIsNeverSet)
{
    IconWorld world;
    engine::Image* image = world.NewImage("Icon");
    UITools::FillIcon(kIconA, image, false);
    UITools::FillIcon(kIconB, image, false);
    EXPECT_EQ(IconWorld::Shown(image, world.empty), "empty");
    EXPECT_EQ(UITools::IconQueueLength(), 2);
    std::vector<std::string> seen;
    // Sampling after each frame catches the first icon even if it showed for a single frame, which
    // a check of the end state would miss. The limit of 10 turns a stuck queue into a failed
    // expectation below instead of an endless loop.
    for (int i = 0; i < 10 && UITools::IconQueueLength() > 0; ++i) {
        DialogWorld::Frames(1);
        seen.push_back(IconWorld::Shown(image, world.empty));
    }
    EXPECT_EQ(UITools::IconQueueLength(), 0);
    EXPECT_EQ(IconWorld::Shown(image, world.empty), kIconB);
    for (const std::string& s : seen) {
        EXPECT_NE(s, kIconA);
    }
}

TEST(DialogsIconQueue, SameIconEmptyPathAndRefresh)
{
    IconWorld world;
    engine::Image* image = world.NewImage("Icon");
    UITools::FillIcon(kIconA, image, false);
    ASSERT_TRUE(DialogWorld::FramesUntil([] { return UITools::IconQueueLength() == 0; }));
    // Kept so that the next step can compare the sprite itself: an equal path alone would not show
    // that the image was left untouched.
    const auto loaded = image->sprite();
    ASSERT_EQ(IconWorld::Shown(image, world.empty), kIconA);

    // The shown icon with isSameDontRefresh: nothing changes, nothing is queued.
    UITools::FillIcon(kIconA, image, true);
    EXPECT_EQ(image->sprite(), loaded);
    EXPECT_EQ(UITools::IconQueueLength(), 0);

    // Without it: the empty icon at once, then the sprite again.
    engine::Resources::ClearCache();
    // The cache was emptied first so that the sprite has to be loaded again. The two checks that
    // follow run before the next frame, while the request is still queued and the placeholder is
    // showing.
    UITools::FillIcon(kIconA, image, false);
    EXPECT_EQ(IconWorld::Shown(image, world.empty), "empty");
    EXPECT_EQ(UITools::IconQueueLength(), 1);
    ASSERT_TRUE(DialogWorld::FramesUntil([] { return UITools::IconQueueLength() == 0; }));
    EXPECT_EQ(IconWorld::Shown(image, world.empty), kIconA);

    // An empty path: the empty icon, no request.
    UITools::FillIcon("", image, true);
    // The last argument was true here and the icon was still cleared, so that flag does not
    // protect the shown sprite from an empty path.
    EXPECT_EQ(IconWorld::Shown(image, world.empty), "empty");
    EXPECT_EQ(UITools::IconQueueLength(), 0);
    UITools::FillEmptyIcon(nullptr);  // no image: nothing
}

// Four requests cover the ways a turn can end: two normal loads, an image destroyed while it
// waits, and a path with no sprite. The last request proves that neither of the middle two blocks
// the queue.
TEST(DialogsIconQueue, ImagesAreServedInRequestOrderOneLoadAtATime)
{
    IconWorld world;
    engine::Image* first = world.NewImage("First");
    engine::Image* gone = world.NewImage("Gone");
    engine::Image* missing = world.NewImage("Missing");
    engine::Image* last = world.NewImage("Last");
    UITools::FillIcon(kIconA, first, false);
    UITools::FillIcon(kIconB, gone, false);
    UITools::FillIcon("Builds/message/img/NoSuchIcon", missing, false);
    UITools::FillIcon(kIconC, last, false);
    // The raw pointer gone is not used again after this line; only the queue still has an entry
    // for it.
    engine::Object::Destroy(gone->gameObject());  // gone before its turn: skipped

    std::vector<std::string> order;
    // An image counts as served once it no longer shows the placeholder. A null sprite passes this
    // test too, which is how the image with the missing path gets its place in the order. The
    // search keeps each name to one entry although the lambda runs every frame.
    auto note = [&](engine::Image* image, const char* name) {
        if (image->sprite() != world.empty && std::find(order.begin(), order.end(), name) == order.end()) {
            order.push_back(name);
        }
    };
    for (int i = 0; i < 20 && UITools::IconQueueLength() > 0; ++i) {
        // Checked before the frame advances, so the first pass looks at the state left directly by
        // the four FillIcon calls.
        EXPECT_LE(engine::Resources::pendingCount(), 1u) << "one load at a time";
        DialogWorld::Frames(1);
        note(first, "first");
        note(missing, "missing");
        note(last, "last");
    }
    EXPECT_EQ(UITools::IconQueueLength(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "missing", "last"}));
    EXPECT_EQ(IconWorld::Shown(first, world.empty), kIconA);
    EXPECT_EQ(IconWorld::Shown(missing, world.empty), "none") << "a missing sprite leaves no sprite";
    EXPECT_EQ(IconWorld::Shown(last, world.empty), kIconC);
}

TEST(DialogsIconQueue, MoreThanTheHundredFiftyPooledRequestsStillGetServed)
{
    IconWorld world;
    std::vector<engine::Image*> images;
    for (int i = 0; i < 160; ++i) {
        images.push_back(world.NewImage("Icon"));
    }
    // Capture starts after the images are created, so the lines counted below come from the
    // FillIcon calls.
    LogCapture capture;
    for (engine::Image* image : images) {
        UITools::FillIcon(kIconA, image, false);  // the first load is under way: the rest wait
    }
    EXPECT_EQ(UITools::IconQueueLength(), 160);
    // The count goes beyond the 150 pooled records: the surplus requests get records of their own
    // instead of being refused.
    EXPECT_EQ(UITools::IconPoolCount(), 160);
    int warnings = 0;
    for (const std::string& line : capture.lines) {
        warnings += line.find("icon request pool is empty") != std::string::npos ? 1 : 0;
    }
    // One warning for each request past the pool: 160 - 150 = 10.
    EXPECT_EQ(warnings, 10);
    ASSERT_TRUE(DialogWorld::FramesUntil([] { return UITools::IconQueueLength() == 0; }));
    for (engine::Image* image : images) {
        EXPECT_EQ(IconWorld::Shown(image, world.empty), kIconA);
    }
    ObjectPool<UITools::IconLoadItem>* pool = ObjectPoolManager::Instance()->GetPool<UITools::IconLoadItem>();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->countActive(), 0) << "every request record went back";
}

TEST(DialogsUITools, GreyImagesWindowRootsAndRewardForwarding)
{
    DialogWorld world;
    engine::RectTransform* root = world.Rect("Win", ViewLayer::Popup, {0, 0}, {400, 400});
    // Only the outermost object carries the tag, so the search has to climb two levels from the
    // icon and one from the panel to reach the same root.
    root->gameObject()->SetTag("WindowRoot");
    engine::RectTransform* panel = world.Rect("Panel", ViewLayer::Popup, {0, 0}, {200, 200});
    panel->SetParent(root, false);
    engine::RectTransform* icon = world.Rect("Icon", ViewLayer::Popup, {0, 0}, {50, 50});
    icon->SetParent(panel, false);

    // Only ancestors count: the root itself finds nothing above it.
    EXPECT_EQ(UITools::FindWindowRoot(icon), root);
    EXPECT_EQ(UITools::FindWindowRoot(panel), root);
    EXPECT_EQ(UITools::FindWindowRoot(root), nullptr);
    EXPECT_EQ(UITools::FindWindowRoot(nullptr), nullptr);

    auto* image = icon->gameObject()->AddComponent<engine::Image>();
    UITools::SetImageGray(image, true);
    ASSERT_NE(image->material(), nullptr);
    EXPECT_EQ(image->material()->materialName(), "DefaultGray");
    EXPECT_EQ(image->material()->shaderName(), "UISprites/DefaultGray");
    // The shader is found by its name, so this ties the name given to the grey material to the
    // kind the renderer draws with. A changed name on either side would show up here.
    EXPECT_EQ(engine::BuiltinShader::KindOf(image->material()->shaderName(), false), engine::ShaderKind::UiGray);
    const auto firstGrey = image->material();
    UITools::SetImageGray(image, true);
    EXPECT_NE(image->material(), firstGrey) << "a new material each time";
    UITools::SetImageGray(image, false);
    EXPECT_EQ(image->material(), nullptr);

    // The reward pop-up is reached through the installed opener; without one nothing happens.
    UITools::ShowCommonReward({1}, {engine::Decimal(5)}, [] {});
    std::vector<uint32_t> ids;
    std::vector<engine::Decimal> counts;
    int got = 0;
    UITools::SetCommonRewardHandler(
        [&](const std::vector<uint32_t>& i, const std::vector<engine::Decimal>& c, UITools::Action callback) {
            ids = i;
            counts = c;
            callback();  // as the pop-up's get button would
        });
    // got can only become 1 if the caller's own callback travels through the opener, since nothing
    // else increments it.
    UITools::ShowCommonReward({1, 2}, {engine::Decimal(1500), engine::Decimal(30)}, [&] { ++got; });
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 2}));
    // Asserted rather than expected because the next line indexes into the vector.
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], engine::Decimal(1500));
    EXPECT_EQ(got, 1);
}

TEST(DialogsUITools, DefaultEmptyIconWhenStartUpGivesNone)
{
    DialogWorld world;
    UITools::SetEmptyIcon(nullptr);
    // Passing null does not leave the tools without a placeholder; they fall back to the sprite at
    // the default path.
    ASSERT_NE(UITools::EmptyIcon, nullptr);
    EXPECT_EQ(UITools::EmptyIcon->path(), UITools::kDefaultEmptyIconPath);
}

TEST(DialogsUITools, TouchTestWithAndWithoutTheExtendedScope)
{
    struct Row {
        int screenW, screenH;
        float outside;  // canvas units beyond the slot's right edge
        bool extend;
        bool expected;
    };
    // The slot is 100 units wide around its centre, so its edge lies 50 units out. A point 20
    // beyond the edge hits only with the extended scope, 35 beyond misses even then, and -5 is
    // inside at 45 units. The rows at 1280 x 2400 repeat the 20-unit cases to show that the margin
    // is measured in canvas units, not pixels.
    const Row rows[] = {
        {640, 1200, 20, false, false}, {640, 1200, 20, true, true},    {640, 1200, -5, false, true},
        {640, 1200, 35, true, false},  {1280, 2400, 20, false, false}, {1280, 2400, 20, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.screenW) + "x" + std::to_string(row.screenH) + " outside " +
                     std::to_string(row.outside) + (row.extend ? " extended" : ""));
        // The screen size is fixed when a world is constructed, so each row needs its own.
        DialogWorld world(row.screenW, row.screenH);
        // A bag slot off centre, pivot in the middle (the extended test is centred on the pivot).
        engine::RectTransform* slot = world.Rect("Slot", ViewLayer::Base, {120, -200}, {100, 100});
        // Brings the layout up to date before the slot's screen position is read, as no frame has
        // run since the slot was created.
        engine::Canvas::ForceUpdateCanvases();
        glm::vec2 centre;
        ASSERT_TRUE(engine::UiHeadless::ScreenPointOf(slot->gameObject(), centre));
        // Converts canvas units to pixels from the 1200-unit reference height. At 2400 pixels the
        // factor is 2, so a point 20 units outside lies (50 + 20) * 2 = 140 pixels right of the
        // centre.
        const float pixelsPerUnit = static_cast<float>(row.screenH) / 1200.0f;
        engine::Input::SetMousePosition({centre.x + (50.0f + row.outside) * pixelsPerUnit, centre.y});
        EXPECT_EQ(UITools::IsTouchPointOnRectTransform(slot, row.extend), row.expected);
        glm::vec2 local;
        // The way back: the slot's screen centre must map to its local origin, because the pivot
        // is in the middle.
        ASSERT_TRUE(UITools::ScreenPointToLocalPointInRectangle(slot, centre, local));
        EXPECT_NEAR(local.x, 0.0f, 0.05f);
        EXPECT_NEAR(local.y, 0.0f, 0.05f);
    }
    // The mouse position is global state and would otherwise carry over into later tests.
    engine::Input::ResetState();
}

TEST(DialogsMaskItem, HoleSizeAndBorderPlacement)
{
    DialogWorld world;
    engine::RectTransform* maskRect = world.Rect("Mask", ViewLayer::Tip, {0, 0}, {640, 1200});
    auto* mask = maskRect->gameObject()->AddComponent<MaskItem>();
    // Makes one border piece under the mask. The pivot passed in lies on the side facing the hole,
    // so a piece placed at the hole's edge extends away from it, whatever its size.
    auto part = [&](const char* name, glm::vec2 pivot) {
        engine::RectTransform* r = world.Rect(name, ViewLayer::Tip, {0, 0}, {10, 10});
        r->SetParent(maskRect, false);
        r->SetPivot(pivot);
        return engine::Ref<engine::RectTransform>(r);
    };
    engine::RectTransform* hole = world.Rect("HighLight", ViewLayer::Tip, {0, 0}, {10, 10});
    hole->SetParent(maskRect, false);
    mask->HighLightImage = engine::Ref<engine::Image>(hole->gameObject()->AddComponent<engine::Image>());
    mask->LeftImage = part("Left", {1, 0.5f});
    mask->RightImage = part("Right", {0, 0.5f});
    mask->TopImage = part("Top", {0.5f, 0});
    mask->BottomImage = part("Bottom", {0.5f, 1});

    // The expected numbers follow from a 200 x 100 hole centred in 640 x 1200. The sides are (640
    // - 200) / 2 = 220 wide and full height; top and bottom are (1200 - 100) / 2 = 550 high and
    // only as wide as the hole, so corners are not covered twice. Each piece sits half a hole from
    // the centre: 100 sideways, 50 up or down.
    mask->SetHightLightSize(200, 100);
    EXPECT_EQ(mask->Width(), 640.0f);
    EXPECT_EQ(mask->Height(), 1200.0f);
    auto size = [](const engine::Ref<engine::RectTransform>& r) { return glm::vec2(r->rect().width, r->rect().height); };
    auto pos = [](const engine::Ref<engine::RectTransform>& r) { return glm::vec2(r->localPosition()); };
    EXPECT_EQ(glm::vec2(hole->rect().width, hole->rect().height), glm::vec2(200, 100));
    EXPECT_EQ(size(mask->LeftImage), glm::vec2(220, 1200));
    EXPECT_EQ(size(mask->RightImage), glm::vec2(220, 1200));
    EXPECT_EQ(pos(mask->LeftImage), glm::vec2(-100, 0));
    EXPECT_EQ(pos(mask->RightImage), glm::vec2(100, 0));
    EXPECT_EQ(size(mask->TopImage), glm::vec2(200, 550));
    EXPECT_EQ(size(mask->BottomImage), glm::vec2(200, 550));
    EXPECT_EQ(pos(mask->TopImage), glm::vec2(0, 50));
    EXPECT_EQ(pos(mask->BottomImage), glm::vec2(0, -50));
    // With those pivots the four borders and the hole tile the mask exactly.
    float covered = 200.0f * 100.0f;
    for (const auto* r : {&mask->LeftImage, &mask->RightImage, &mask->TopImage, &mask->BottomImage}) {
        covered += size(*r).x * size(*r).y;
    }
    // 20000 for the hole, 2 * 220 * 1200 = 528000 for the sides and 2 * 200 * 550 = 220000 for top
    // and bottom add up to 768000.
    EXPECT_EQ(covered, 640.0f * 1200.0f);

    // The mask's size is read once.
    maskRect->SetSizeDelta({100, 100});
    mask->SetHightLightSize(40, 40);
    // Still computed from 640 x 1200 after the resize: (640 - 40) / 2 = 300 and (1200 - 40) / 2 =
    // 580. A fresh reading of 100 x 100 would give 30 for both.
    EXPECT_EQ(size(mask->LeftImage), glm::vec2(300, 1200));
    EXPECT_EQ(size(mask->TopImage), glm::vec2(40, 580));
}

namespace {

/// A banner object with an animator running `controllerJson` and the one-shot helper on it.
void MakeBanner(DialogWorld& world, const char* controllerJson, engine::Animator*& animator, AnimatorPlayOnce*& once)
{
    std::string error;
    auto controller = engine::AnimatorController::FromText(controllerJson, error);
    // A fatal assertion needs a function returning void, which is why the results leave through
    // reference parameters. On failure they stay null, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE before using them.
    ASSERT_NE(controller, nullptr) << error;
    engine::GameObject* go = world.Rect("Banner", ViewLayer::Tip, {0, 0}, {10, 10})->gameObject();
    animator = go->AddComponent<engine::Animator>();
    animator->SetController(controller);
    once = go->AddComponent<AnimatorPlayOnce>();
    // The helper gets its animator through this field, which is wired by hand here.
    once->ani = engine::Ref<engine::Animator>(animator);
}

}  // namespace

TEST(DialogsAnimatorPlayOnce, CallbackRunsOnceAtTheEndAndIsKeptWhenNoneIsGiven)
{
    DialogWorld world;
    engine::Animator* animator = nullptr;
    AnimatorPlayOnce* once = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeBanner(world,
                                       R"({"layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
              {"name": "Idle"},
              {"name": "BOSS", "clip": {"name": "BOSS", "length": 0.5, "loop": false,
                "curves": [{"path": "", "property": "localScale",
                            "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 1]}]}]}}]}]})",
                                       animator, once));

    int first = 0, second = 0;
    once->PlayAniOnce("BOSS", [&] { ++first; });
    EXPECT_TRUE(once->isPlaying);
    DialogWorld::Frames(20);  // 0.33 s
    EXPECT_EQ(first, 0);
    // Now 40 frames, about 0.67 s, which is past the end of the 0.5 s clip.
    DialogWorld::Frames(20);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(once->isPlaying);
    DialogWorld::Frames(30);
    EXPECT_EQ(first, 1) << "once per play";

    once->PlayAniOnce("BOSS", nullptr);  // keeps the earlier callback
    // BOSS does not loop and has already reached its end, so the state is rewound to time 0 to
    // give the second play its full length.
    animator->Play("BOSS", -1, 0.0f);
    DialogWorld::Frames(40);
    EXPECT_EQ(first, 2);

    once->PlayAniOnce("BOSS", [&] { ++second; });
    animator->Play("BOSS", -1, 0.0f);
    DialogWorld::Frames(40);
    // Unchanged at 2: a new callback replaces the stored one rather than being added to it.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

TEST(DialogsAnimatorPlayOnce, NoCallbackEverGivenRunsNothing)
{
    DialogWorld world;
    engine::Animator* animator = nullptr;
    AnimatorPlayOnce* once = nullptr;
    ASSERT_NO_FATAL_FAILURE(MakeBanner(
        world,
        R"({"layers": [{"name": "Base Layer", "states": [{"name": "Idle"}, {"name": "GOLD", "clip": {"name": "GOLD", "length": 0.2}}]}]})",
        animator, once));
    once->PlayAniOnce("GOLD");
    DialogWorld::Frames(30);
    // The clip lasts 0.2 s and 30 frames are 0.5 s, so the play has ended; the flag is cleared
    // even though there was no callback to run.
    EXPECT_FALSE(once->isPlaying);
}
