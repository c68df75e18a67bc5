#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"
#include "engine/ui/text/Text.h"
#include "framework/ui/UIComponent.h"

/// A counter text that rolls to a new value over 0.3 s of game time with a short pop of its
/// scale. A new roll replaces a running one, so the last value asked for is the one left.
class NumberRoll : public UIComponent {
public:
    static constexpr uint32_t kHooks = engine::Hook::Update;
    static constexpr float RollSeconds = 0.3f;
    static constexpr float PopSeconds = 0.15f;

    /// Set on the template: thousands separators instead of the big-number text.
    bool isShowDiamond = false;

    /// Takes the text on its own object (adds one when there is none).
    void Initialize() override;
    void RemoveAllListen() override {}
    void Awake() override { Initialize(); }
    void Update() override;

    /// The value shown now.
    const engine::Decimal& Value() const { return mTempValue; }
    /// Shows a value at once.
    void SetValue(const engine::Decimal& value);
    /// Shows a value at once; the format follows isShowDiamond.
    void InitNumber(const engine::Decimal& value, bool isDiamond = false);
    /// Rolls to a value; a value with the same big-number text is shown at once.
    void ToNumber(const engine::Decimal& value);
    /// A roll is running.
    bool IsRolling() const { return mRolling; }
    /// The text the widget writes.
    engine::Text* TextOf() const { return mText.Get(); }

private:
    void Step();

    engine::Decimal mTempValue;
    engine::Ref<engine::Text> mText;
    bool mRolling = false;
    double mStart = 0.0;
    double mEnd = 0.0;
    engine::Decimal mFrom;
    engine::Decimal mTarget;
    engine::Decimal mDiff;
};
