/*
 * Draws underlines as child images built from the text's generated layout. Update waits until the
 * generator has a line, then has CreateUnderlines measure the lines through GetUnderlinePropertys
 * and make one image for each that is wide enough. The images are kept in _lines, which both the
 * next rebuild and the press handlers walk. A press only repaints the existing textures and
 * rebuilds nothing.
 */
#include "hall/widgets/Underline.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/gfx/Sprite.h"
#include "engine/gfx/Texture2D.h"

namespace {

// Anchor values run in rows of three, left, centre, right, so the remainder by 3 is the column: 4
// % 3 is 1, a centre.
bool IsCentre(engine::TextAnchor a)
{
    return static_cast<int>(a) % 3 == 1;
}
bool IsRight(engine::TextAnchor a)
{
    return static_cast<int>(a) % 3 == 2;
}

void Fill(engine::Texture2D& texture, const engine::Color& color)
{
    const engine::Color32 px = engine::Color32::From(color);
    for (engine::Color32& p : texture.pixels()) p = px;
    texture.Apply();
}

}  // namespace

void Underline::Start()
{
    _text = engine::Ref<engine::Text>(gameObject()->GetComponent<engine::Text>());
}

void Underline::Update()
{
    engine::Text* text = _text.Get();
    if (!text) return;
    const engine::TextGenerator& generator = text->cachedTextGenerator();
    if (!_isInitUnderline) {
        // Before the text has been laid out there is nothing to measure, so the first build is
        // tried again next frame.
        if (generator.lineCount() < 1) return;
        _curCharacterCount = generator.characterCount();
        _isInitUnderline = true;
        CreateUnderlines();
        return;
    }
    // Rebuilding destroys and creates objects, so frames with an unchanged character count stop at
    // this comparison.
    if (generator.characterCount() != _curCharacterCount) {
        _curCharacterCount = generator.characterCount();
        CreateUnderlines();
    }
}

// Whole-number division: size 24 gives 2, and sizes below 10 still give 1, so a line never gets a
// height of zero.
int Underline::LineHeightOf(int fontSize)
{
    return fontSize >= 10 ? fontSize / 10 : 1;
}

float Underline::GetUnderlineWidth(const engine::TextGenerator& generator, int s)
{
    const auto& chars = generator.characters();
    const int count = static_cast<int>(chars.size());
    if (s < 0 || s >= count) return 0.0f;
    const float x0 = chars[s].cursorPos.x;
    float width = 0.0f;
    for (int i = s; i < count - 1; ++i) {
        // A cursor that jumps back to the left marks a line break. With x at 0, 10, 20, 0 and s =
        // 0, the drop after 20 ends the line and the width is 20.
        if (chars[i].cursorPos.x > chars[i + 1].cursorPos.x) {
            // The next character starts a new line.
            return chars[i].cursorPos.x - x0;
        }
        // The last line has no drop after it, so its width runs to the final cursor: 0, 10, 20, 30
        // gives 30. When s is the last character the loop never runs and the width stays 0.
        if (i + 2 == count) width = chars[i + 1].cursorPos.x - x0;
    }
    return width;
}

std::vector<UnderlineProperty> Underline::GetUnderlinePropertys() const
{
    std::vector<UnderlineProperty> out;
    engine::Text* text = _text.Get();
    if (!text) return out;
    const engine::TextGenerator& generator = text->cachedTextGenerator();
    const auto& chars = generator.characters();
    const engine::TextAnchor alignment = text->alignment();
    glm::vec2 pivot{0.0f};
    const int a = static_cast<int>(alignment);
    if (a >= 0 && a <= 8) pivot = {engine::AnchorX(alignment), engine::AnchorY(alignment)};
    for (const engine::UILineInfo& line : generator.lines()) {
        // A line whose start is not among the characters has no cursor to read and is left out, so
        // the result can be shorter than the list of lines.
        if (line.startCharIdx < 0 || line.startCharIdx >= static_cast<int>(chars.size())) continue;
        const glm::vec2 cursor = chars[line.startCharIdx].cursorPos;
        UnderlineProperty p;
        p._color = text->color();
        p._height = static_cast<float>(LineHeightOf(text->fontSize()));
        p._width = GetUnderlineWidth(generator, line.startCharIdx);
        // The cursor's y less the line height puts the underline at the bottom of its line: 30
        // with a height of 28 gives 2.
        p._position = {cursor.x, cursor.y - line.height, 0.0f};
        p._privot = pivot;
        out.push_back(p);
    }
    return out;
}

void Underline::CreateUnderlines()
{
    // Only the lines made here go: other children of the text are left alone.
    for (engine::Ref<engine::Image>& line : _lines) {
        if (engine::Image* image = line.Get()) engine::Object::Destroy(image->gameObject());
    }
    _lines.clear();
    engine::Text* text = _text.Get();
    if (!text) return;
    const engine::TextAnchor alignment = text->alignment();
    const std::vector<UnderlineProperty> properties = GetUnderlinePropertys();
    for (size_t i = 0; i < properties.size(); ++i) {
        const UnderlineProperty& p = properties[i];
        // The fraction is cut off: a width of 37.8 makes a texture 37 pixels wide.
        const int w = static_cast<int>(p._width);
        const int h = static_cast<int>(p._height);
        // A texture needs a whole pixel each way (a one-character line has no width).
        if (w < 1 || h < 1) continue;
        engine::GameObject* go = engine::GameObject::Create("underline" + std::to_string(i));
        auto* rect = go->AddComponent<engine::RectTransform>();
        go->transform()->SetParent(transform(), false);
        go->SetLayer(gameObject()->layer());
        auto* image = go->AddComponent<engine::Image>();
        // The line must not catch pointer events meant for what lies under it.
        image->SetRaycastTarget(false);
        rect->SetPivot(p._privot);
        // Each line gets a texture of its own, which ScaleAlpha later repaints in place.
        auto texture = std::make_shared<engine::Texture2D>(w, h);
        Fill(*texture, p._color);
        image->SetSprite(
            engine::Sprite::Create(texture, engine::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.0f, 0.0f}));
        image->SetNativeSize();
        // The pivot follows the alignment, so x must name the matching point of the line: its left
        // end, the middle at 0, or its right end. Right-aligned with a cursor at -40 and a width
        // of 40, x becomes 0.
        float x = IsCentre(alignment) ? 0.0f : p._position.x;
        if (IsRight(alignment)) x += p._width;
        rect->SetAnchoredPosition({x, p._position.y});
        _lines.emplace_back(image);
    }
}

// The factor applies to the text's current alpha: at 0.5 a press paints 0.35, and the release,
// with factor 1, paints 0.5 again.
void Underline::ScaleAlpha(float factor)
{
    engine::Text* text = _text.Get();
    for (engine::Ref<engine::Image>& line : _lines) {
        engine::Image* image = line.Get();
        if (!image || !image->sprite() || !image->sprite()->texture()) continue;
        // From the text's colour, not from the pixels: repeated presses never drift.
        engine::Color color = text ? text->color() : engine::Color();
        color.a *= factor;
        Fill(*image->sprite()->texture(), color);
    }
}

void Underline::OnPointerDown(engine::PointerEventData&)
{
    ScaleAlpha(kPressedAlpha);
}

void Underline::OnPointerUp(engine::PointerEventData&)
{
    ScaleAlpha(1.0f);
}
