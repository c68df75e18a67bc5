#pragma once
#include <memory>
#include <string>

#include "engine/ui/canvas/Graphic.h"
#include "engine/ui/text/TextGenerator.h"

namespace engine {

class Font;

/// A text graphic. The text is shown exactly as given: no markup is interpreted, whatever its
/// source. The generated layout (lines, characters, glyph quads) is available at any time.
class Text : public Graphic {
public:
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
    Text() { mUiKind |= kText; }

    const std::string& text() const { return mText; }
    void SetText(const std::string& t);
    const std::shared_ptr<Font>& font() const { return mFont; }
    /// nullptr selects the default font.
    void SetFont(std::shared_ptr<Font> f);
    int fontSize() const { return mFontSize; }
    void SetFontSize(int s);
    FontStyle fontStyle() const { return mFontStyle; }
    void SetFontStyle(FontStyle s)
    {
        mFontStyle = s;
        SetLayoutDirty();
    }
    float lineSpacing() const { return mLineSpacing; }
    void SetLineSpacing(float v);
    TextAnchor alignment() const { return mAlignment; }
    void SetAlignment(TextAnchor a);
    HorizontalWrapMode horizontalOverflow() const { return mHorizontal; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode verticalOverflow() const { return mVertical; }
    void SetVerticalOverflow(VerticalWrapMode m);
    /// Kept for templates; markup is never parsed.
    bool supportRichText = false;

    /// The layout for the current text and rectangle (regenerated when either changed).
    const TextGenerator& cachedTextGenerator();
    /// Natural size: widest line without wrapping, height of all lines.
    float preferredWidth() const;
    float preferredHeight() const;

    bool FillGlyphRun(GlyphRun& run) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    TextGenerationSettings Settings() const;
    std::string mText;
    std::shared_ptr<Font> mFont;
    int mFontSize = 14;
    FontStyle mFontStyle = FontStyle::Normal;
    float mLineSpacing = 1.0f;
    TextAnchor mAlignment = TextAnchor::UpperLeft;
    HorizontalWrapMode mHorizontal = HorizontalWrapMode::Wrap;
    VerticalWrapMode mVertical = VerticalWrapMode::Truncate;
    TextGenerator mGenerator;
    TextGenerationSettings mGenSettings;
    std::string mGenText;
    bool mGenValid = false;
};

}  // namespace engine
