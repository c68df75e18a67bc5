// The hall's small widgets on objects of the booted game: the shake sorter on the accelerometer
// stand-in, the generated underline, the text gradient, the toggle-coloured label, the spinner
// and the gun preview's drag and click handler.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/player/ClientDataManager.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/events/PointerEventData.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/canvas/VertexHelper.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/sound/Vibrator.h"
#include "hall/screen/GunModelOperate.h"
#include "hall/widgets/Rotate.h"
#include "hall/widgets/ShakeSortBag.h"
#include "hall/widgets/TextGradient.h"
#include "hall/widgets/ToggleModifyLabelColor.h"
#include "hall/widgets/Underline.h"

namespace {

/// Keeps the arguments and the game time of every raise of an event while it lives.
struct Recorder {
    // Grows together with times, so the same index in both lists belongs to the same raise.
    std::vector<engine::Args> calls;
    std::vector<float> times;
    const char* name;
    // Only its address matters: it is the key under which the handler is registered and later
    // removed.
    int tag = 0;
    explicit Recorder(const char* eventName) : name(eventName)
    {
        EventManger::Instance().Register(name, EventFunc::Keyed(&tag, 0, [this](const engine::Args& a) {
                                             // The arguments are copied, so a test can read them
                                             // after the raise has returned.
                                             calls.push_back(a);
                                             times.push_back(engine::Time::time());
                                         }));
    }
    ~Recorder()
    {
        // The same address and number form the key again, so the callback can stay empty. The
        // HasInstance check keeps the destructor from reaching for a manager that is already gone.
        if (EventManger::HasInstance()) EventManger::Instance().Unregister(name, EventFunc::Keyed(&tag, 0, {}));
    }
    // The registered handler holds this object's address, and a copy would carry a tag with
    // another address that was never registered. Deleting the copy operations also rules out
    // moves.
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
};

class WidgetWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        world = std::make_unique<gametest::GameWorld>(gametest::WithoutPeer());
        ASSERT_TRUE(world->BootToHall());
        // The sink takes the place of a real vibration and keeps each length in milliseconds. It
        // captures the fixture, so TearDown has to clear it before the fixture dies.
        Vibrator::SetSink([this](int64_t ms) { vibrations.push_back(ms); });
    }
    void TearDown() override
    {
        Vibrator::SetSink({});
        world.reset();
    }

    /// A text object of the given size, font size and alignment.
    engine::Text* MakeText(const std::string& content, int fontSize, engine::TextAnchor alignment,
                           glm::vec2 size = {400, 200})
    {
        engine::GameObject* go = engine::GameObject::Create("Label");
        go->AddComponent<engine::RectTransform>()->SetSizeDelta(size);
        auto* text = go->AddComponent<engine::Text>();
        text->SetFontSize(fontSize);
        text->SetAlignment(alignment);
        // With both overflow modes on, the box neither wraps nor cuts the text, so the line count
        // follows from the line breaks in the content alone.
        text->SetHorizontalOverflow(engine::HorizontalWrapMode::Overflow);
        text->SetVerticalOverflow(engine::VerticalWrapMode::Overflow);
        text->SetText(content);
        return text;
    }
    // The underline's colour is looked up in its generated texture, not in the image's tint. The
    // line must already have a sprite whose texture holds pixels.
    static engine::Color32 FirstPixel(engine::Image* line) { return line->sprite()->texture()->pixels().front(); }

    std::unique_ptr<gametest::GameWorld> world;
    std::vector<int64_t> vibrations;
};

TEST_F(WidgetWorld, ShakesTwoSecondsApartSortTheBoardOnceAndAJumpOfExactlyOneGIsNoShake)
{
    // The hall's own shake detector.
    ASSERT_NE(gametest::GameWorld::Find("Hall/ShakeSort"), nullptr);
    Recorder sorted(EventName::EVENT_SHAKE_SORT_BAG);
    auto tilt = [&](float y) {
        // The tilt is set first and then exactly one frame runs, so each call gives the detector
        // one new sample to compare with the one before.
        world->host().SetTilt({0.0f, y, 0.0f});
        world->RunFrames(1);
    };
    // Gives the detector a known resting sample, so that the next step is a jump of exactly 1.
    tilt(0.0f);
    tilt(1.0f);  // a jump of exactly 1 g
    tilt(0.0f);
    // Longer than the 1.5 seconds between a shake and its sort, so a jump wrongly taken as a shake
    // would have raised the event by now.
    world->RunSeconds(2.0);
    EXPECT_TRUE(vibrations.empty());
    EXPECT_TRUE(sorted.calls.empty());

    tilt(1.5f);  // the first shake
    const float first = engine::Time::time();
    // The vibration comes in the very frame of the shake, while the sort follows later.
    EXPECT_EQ(vibrations, std::vector<int64_t>{500});
    // The drop back is a change of 1.5 too, yet it must not count, as it falls within two seconds
    // of the shake.
    tilt(0.0f);
    world->RunSeconds(0.9);
    tilt(2.0f);  // 1 s later: too soon
    tilt(0.0f);
    EXPECT_EQ(vibrations.size(), 1u);
    // About 2.4 seconds have passed since the first shake after this wait, so its sort is due.
    ASSERT_TRUE(world->RunSeconds(1.5));
    ASSERT_EQ(sorted.calls.size(), 1u);
    EXPECT_TRUE(sorted.calls[0].empty());
    // The tolerance of 0.05 leaves room for the event falling on a frame boundary shortly after
    // the delay has run out.
    EXPECT_NEAR(sorted.times[0] - first, 1.5f, 0.05f);
    // A sort wrongly started by the second jump would come about 2.5 seconds after the first
    // shake, so this wait would expose it. It also takes the test well past the two-second pause,
    // so the next shake counts.
    ASSERT_TRUE(world->RunSeconds(2.0));
    EXPECT_EQ(sorted.calls.size(), 1u);

    // With vibration switched off a shake still sorts, silently.
    ClientDataManager::Instance().SimpleData->ShakeToggle = false;
    tilt(1.5f);
    tilt(0.0f);
    ASSERT_TRUE(world->RunSeconds(2.0));
    // The counts run on from the first part: one more sort, and still the single earlier
    // vibration.
    EXPECT_EQ(sorted.calls.size(), 2u);
    EXPECT_EQ(vibrations.size(), 1u);
}

TEST_F(WidgetWorld, UnderlineHeightFollowsTheFontSize)
{
    struct Case {
        int fontSize;
        float height;
    };
    // The cases fit a tenth of the font size with the fraction dropped and a floor of 1: 9 gives 0
    // and is raised to 1, 36 gives 3, and 29 gives 2 where rounding would give 3.
    for (const Case& c : {Case{9, 1}, Case{10, 1}, Case{36, 3}, Case{29, 2}}) {
        engine::Text* text = MakeText("Underlined", c.fontSize, engine::TextAnchor::MiddleLeft);
        auto* underline = text->gameObject()->AddComponent<Underline>();
        // The lines are built while frames run, not when the component is added, so _lines is read
        // only after this.
        world->RunFrames(2);
        ASSERT_EQ(underline->_lines.size(), 1u) << c.fontSize;
        engine::Image* line = underline->_lines[0].Get();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->gameObject()->name(), "underline0");
        EXPECT_EQ(line->rectTransform()->sizeDelta().y, c.height) << c.fontSize;
        EXPECT_EQ(line->sprite()->texture()->height(), static_cast<int>(c.height));
    }
}

TEST_F(WidgetWorld, UnderlineOfARightAlignedLineEndsAtTheLastCursor)
{
    engine::Text* text = MakeText("Right side", 30, engine::TextAnchor::MiddleRight);
    text->SetColor({1.0f, 0.8f, 0.2f, 1.0f});
    auto* underline = text->gameObject()->AddComponent<Underline>();
    world->RunFrames(2);
    ASSERT_EQ(underline->_lines.size(), 1u);
    engine::RectTransform* rect = underline->_lines[0]->rectTransform();
    const auto& chars = text->cachedTextGenerator().characters();
    const auto& line = text->cachedTextGenerator().lines()[0];
    // The distance between the first and the last cursor, taken from the same generator data the
    // underline is expected to use.
    const float width = chars.back().cursorPos.x - chars.front().cursorPos.x;
    // The sum is the last cursor's x. With the pivot at x = 1, checked below, the right edge sits
    // there and the line stretches to the left.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, chars.front().cursorPos.x + width);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, chars.front().cursorPos.y - line.height);
    EXPECT_EQ(rect->pivot(), glm::vec2(1.0f, 0.5f));
    // The width is cut to whole units, so 143.7 would become 143.
    EXPECT_EQ(rect->sizeDelta().x, static_cast<float>(static_cast<int>(width)));
    EXPECT_EQ(FirstPixel(underline->_lines[0].Get()), engine::Color32::From(text->color()));

    // A press dims the lines from the text's colour; repeated presses never drift.
    engine::PointerEventData e;
    underline->OnPointerDown(e);
    // The second press shows that dimming starts from the text's colour: dimming the dimmed line
    // again would give an alpha near 0.49 instead of 0.7.
    underline->OnPointerDown(e);
    EXPECT_EQ(FirstPixel(underline->_lines[0].Get()).a, engine::Color32::From({1, 1, 1, 0.7f}).a);
    underline->OnPointerUp(e);
    // A single release brings back the full colour, even after two presses.
    EXPECT_EQ(FirstPixel(underline->_lines[0].Get()), engine::Color32::From(text->color()));
}

TEST_F(WidgetWorld, UnderlineRebuildsOnlyWhenTheCharacterCountChangesAndOnlyItsOwnLines)
{
    engine::Text* text = MakeText("one\nline two", 24, engine::TextAnchor::UpperLeft);
    engine::GameObject* other = engine::GameObject::Create("Badge");
    other->AddComponent<engine::RectTransform>();
    // A child that is not an underline, there to show that a rebuild does not clear every child of
    // the text.
    other->transform()->SetParent(text->transform(), false);
    auto* underline = text->gameObject()->AddComponent<Underline>();
    world->RunFrames(2);
    ASSERT_EQ(underline->_lines.size(), 2u);
    EXPECT_EQ(underline->_lines[1]->gameObject()->name(), "underline1");
    EXPECT_LT(underline->_lines[1]->rectTransform()->anchoredPosition().y,
              underline->_lines[0]->rectTransform()->anchoredPosition().y);
    // Kept as a mark of identity: the same pointer later means that the line was not rebuilt.
    engine::Image* before = underline->_lines[0].Get();

    // Both texts have 12 characters, counting the line break, so a change of letters alone leaves
    // the lines standing.
    text->SetText("one\nline tw2");  // same count: kept
    world->RunFrames(2);
    EXPECT_EQ(underline->_lines[0].Get(), before);

    text->SetText("one");  // one line now
    world->RunFrames(2);
    ASSERT_EQ(underline->_lines.size(), 1u);
    // The old pointer is only compared, never followed, since its object may be gone by now.
    EXPECT_NE(underline->_lines[0].Get(), before);
    // Two old lines left behind would make this 4, and a lost badge would make it 1.
    EXPECT_EQ(text->transform()->childCount(), 2);  // the badge and the new line
    EXPECT_NE(text->transform()->Find("Badge"), nullptr);
}

TEST_F(WidgetWorld, TextGradientColoursUpperCornersTopAndLowerCornersBottom)
{
    engine::GameObject* go = engine::GameObject::Create("Gradient");
    go->AddComponent<engine::RectTransform>();
    go->AddComponent<engine::Text>();
    auto* gradient = go->AddComponent<TextGradient>();
    gradient->topColor = {255, 220, 60, 255};
    gradient->bottomColor = {200, 80, 0, 255};
    engine::VertexHelper vh;
    // Two separate glyph quads, so the gradient has to start afresh for each and not only colour
    // the first four corners.
    for (float x : {0.0f, 20.0f}) {
        // Top-left, top-right, bottom-right, bottom-left, as the text builds its glyph quads.
        const engine::UIVertex quad[4] = {
            {{x, 10, 0}, {}, {0, 1}}, {{x + 10, 10, 0}, {}, {1, 1}}, {{x + 10, 0, 0}, {}, {1, 0}}, {{x, 0, 0}, {}, {0, 0}}};
        vh.AddUIVertexQuad(quad);
    }
    // Called directly on a hand-made mesh, so the result depends on neither a font nor a layout.
    gradient->ModifyMesh(vh);
    std::vector<engine::UIVertex> stream;
    vh.GetUIVertexStream(stream);
    // The stream lists triangles, not quads: 2 quads x 2 triangles x 3 corners = 12, with shared
    // corners repeated.
    ASSERT_EQ(stream.size(), 12u);
    for (const engine::UIVertex& v : stream) {
        // The corners lie at y = 10 or y = 0, so 5 separates upper from lower without an exact
        // float comparison.
        EXPECT_EQ(v.color, v.position.y > 5 ? gradient->topColor : gradient->bottomColor) << v.position.x;
    }
    // Only colours change.
    EXPECT_EQ(stream[1].position, glm::vec3(10, 10, 0));

    // Switched off, the mesh is left as it is.
    gradient->SetEnabled(false);
    engine::VertexHelper plain;
    const engine::UIVertex quad[4] = {{{0, 1, 0}, {}, {}}, {{1, 1, 0}, {}, {}}, {{1, 0, 0}, {}, {}}, {{0, 0, 0}, {}, {}}};
    plain.AddUIVertexQuad(quad);
    gradient->ModifyMesh(plain);
    // Vertex 0 is an upper corner, which a working gradient would have given topColor. It still
    // has the default colour it was added with.
    EXPECT_EQ(plain.vertices()[0].color, engine::Color32());
}

TEST_F(WidgetWorld, ToggleLabelSpinnerAndGunPreview)
{
    // The label follows its parent's toggle; without one it keeps its colour.
    const engine::Color on{1.0f, 0.8f, 0.2f, 1.0f}, off{0.5f, 0.5f, 0.6f, 1.0f};
    auto makeLabel = [&](engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create("Label");
        go->SetActive(false);  // fields first, as a template sets them before waking
        go->AddComponent<engine::RectTransform>();
        // The parent is set while the object is still inactive, so the label can find the toggle
        // above it when it wakes.
        go->transform()->SetParent(parent->transform(), false);
        auto* text = go->AddComponent<engine::Text>();
        auto* label = go->AddComponent<ToggleModifyLabelColor>();
        label->SelectColor = on;
        label->UnselectColor = off;
        go->SetActive(true);
        return text;
    };
    engine::GameObject* tab = engine::GameObject::Create("Tab");
    tab->AddComponent<engine::RectTransform>();
    auto* toggle = tab->AddComponent<engine::Toggle>();
    // The toggle is put in its off state silently, before a label exists to follow it.
    toggle->SetIsOnWithoutNotify(false);
    engine::Text* tabText = makeLabel(tab);
    // No change has been announced yet, so the label must have read the toggle's state for itself
    // on waking.
    EXPECT_EQ(tabText->color(), off);
    toggle->SetIsOn(true);
    EXPECT_EQ(tabText->color(), on);
    toggle->SetIsOn(false);
    EXPECT_EQ(tabText->color(), off);
    engine::GameObject* plain = engine::GameObject::Create("Plain");
    plain->AddComponent<engine::RectTransform>();
    // Neither colour is applied without a toggle, so the text keeps the default.
    EXPECT_EQ(makeLabel(plain)->color(), engine::Color());

    // The spinner turns 100 degrees per second of game time about y, and stands while time does.
    engine::GameObject* spinner = engine::GameObject::Create("Spinner");
    // Set before Rotate is added, with a tilt about x that the turning must keep.
    spinner->transform()->SetEulerAngles({10.0f, 20.0f, 0.0f});
    auto* rotate = spinner->AddComponent<Rotate>();
    // One frame lets the spinner start before its angle is taken as the reference.
    world->RunFrames(1);
    const float start = rotate->angle.y, t0 = engine::Time::time();
    ASSERT_TRUE(world->RunSeconds(1.0));
    // Measured against the time that really passed, as the run can end a frame beyond one second:
    // 1.02 seconds should give 102 degrees.
    EXPECT_NEAR(rotate->angle.y - start, 100.0f * (engine::Time::time() - t0), 0.01f);
    EXPECT_NEAR(spinner->transform()->eulerAngles().x, 10.0f, 0.01f);
    engine::Time::SetTimeScale(0.0f);
    const float frozen = rotate->angle.y;
    // Frames still run at time scale 0, so a turn counted per frame would show up here, while one
    // counted by game time adds nothing.
    world->RunFrames(10);
    // The scale is global, so it is put back before anything else runs.
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(rotate->angle.y, frozen);

    // The gun preview forwards every drag step with its pointer data; clicks only when asked to.
    Recorder rotated(EventName::EVENT_OPERATE_GUN_MODEL_ROTATE);
    Recorder clicked(EventName::EVENT_OPERATE_GUN_MODEL_CLICK);
    auto* preview = engine::GameObject::Create("Preview")->AddComponent<GunModelOperate>();
    engine::PointerEventData e;
    e.position = {100, 200};
    e.delta = {-12, 3};
    e.dragging = true;
    preview->OnDrag(e);
    // The same event sent twice must give two raises, so equal steps are not merged.
    preview->OnDrag(e);
    ASSERT_EQ(rotated.calls.size(), 2u);
    const auto* data = engine::ArgAny<engine::PointerEventData>(rotated.calls[0], 0);
    // The pointer is checked before use, as it is null when the first argument is not pointer
    // data.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->delta, glm::vec2(-12, 3));
    EXPECT_TRUE(data->dragging);
    preview->OnPointerClick(e);
    // The flag has not been touched yet, so this also pins down that clicks are off by default.
    EXPECT_TRUE(clicked.calls.empty());
    preview->IsPlayClickAnimation = true;
    preview->OnPointerClick(e);
    ASSERT_EQ(clicked.calls.size(), 1u);
    // Unlike a drag, a click passes no pointer data on.
    EXPECT_TRUE(clicked.calls[0].empty());
}

}  // namespace
