#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/events/PointerHandlers.h"
#include "engine/ui/text/Text.h"
#include "hall/widgets/UnderlineProperty.h"

/// Draws one generated line image under each line of the text on its object, rebuilt whenever
/// the text's character count changes; the lines dim while the text is pressed.
class Underline : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    /// Alpha factor of the lines while pressed.
    static constexpr float kPressedAlpha = 0.7f;

    /// The text on the same object (taken at start).
    engine::Ref<engine::Text> _text;
    /// The text's character count when the lines were last built.
    int _curCharacterCount = 0;
    /// The lines this widget made; only these are destroyed on a rebuild.
    std::vector<engine::Ref<engine::Image>> _lines;
    /// The lines were built at least once.
    bool _isInitUnderline = false;

    /// Takes the text on the same object.
    void Start() override;
    /// Builds the lines once the text has a layout, and again when its character count changes.
    void Update() override;
    /// Multiplies every line pixel's alpha by 0.7.
    void OnPointerDown(engine::PointerEventData& e) override;
    /// Divides every line pixel's alpha by 0.7.
    void OnPointerUp(engine::PointerEventData& e) override;

    /// One property per generated line of the text (empty without a text).
    std::vector<UnderlineProperty> GetUnderlinePropertys() const;
    /// Width of the line starting at character s: cursor to cursor, without the last advance.
    static float GetUnderlineWidth(const engine::TextGenerator& generator, int s);
    /// Line height for a font size: size / 10 from 10 on, else 1.
    static int LineHeightOf(int fontSize);

private:
    void CreateUnderlines();
    void ScaleAlpha(float factor);
};
