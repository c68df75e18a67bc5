/*
 * Animates a number by recomputing the shown value from the clock on each frame. ToNumber records
 * start, target and end time, Update calls Step while the roll runs, and Step writes through
 * SetValue. As SetValue also stores what it shows, a new roll can start from the middle of an old
 * one. Initialize has to find the text first; until then values are stored but not drawn.
 */
#include "hall/widgets/NumberRoll.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/data/NumberText.h"
#include "engine/tween/Tweens.h"
#include "framework/util/StringUtil.h"

using engine::Decimal;

void NumberRoll::Initialize()
{
    if (IsInit()) return;
    UIComponent::Initialize();
    engine::Text* text = gameObject()->GetComponent<engine::Text>();
    if (!text) text = gameObject()->AddComponent<engine::Text>();
    mText = text;
}

void NumberRoll::SetValue(const Decimal& value)
{
    // Stored before the text check, so Value() is right even without a text. mRolling is left
    // alone because Step calls this on every frame of a roll; InitNumber is the way to stop one.
    mTempValue = value;
    engine::Text* text = mText.Get();
    if (!text) return;
    if (isShowDiamond) {
        text->SetText(engine::DecimalToString(value, "N0"));
    } else {
        // Negative values are drawn as zero here, but mTempValue keeps the real one.
        text->SetText(StringUtil::FormatNumberToString(value > Decimal::Zero ? value : Decimal::Zero));
    }
}

void NumberRoll::InitNumber(const Decimal& value, bool isDiamond)
{
    (void)isDiamond;
    mRolling = false;
    SetValue(value);
}

void NumberRoll::ToNumber(const Decimal& value)
{
    // Compares the formatted texts: when both read the same, a roll would show no movement, so the
    // exact value is simply stored.
    if (StringUtil::FormatNumberToString(mTempValue) == StringUtil::FormatNumberToString(value)) {
        mRolling = false;
        SetValue(value);
        return;
    }
    engine::Transform* t = transform();
    engine::Ref<engine::Transform> ref(t);
    // The callback holds a Ref and checks it, since the object may be gone when the first half of
    // the pop ends. Two halves of 0.15 s match the 0.3 s roll.
    engine::Tweens::Scale(t, glm::vec3(1.2f, 1.2f, 1.0f), PopSeconds)->OnComplete([ref] {
        if (engine::Transform* back = ref.Get()) engine::Tweens::Scale(back, glm::vec3(1.0f), PopSeconds);
    });
    // The new roll takes over from wherever the running one got to.
    mRolling = true;
    mStart = engine::Time::timeAsDouble();
    mEnd = mStart + RollSeconds;
    mFrom = mTempValue;
    mTarget = value;
    mDiff = Decimal::Abs(mFrom - value);
    Step();
}

void NumberRoll::Update()
{
    if (mRolling) Step();
}

void NumberRoll::Step()
{
    const double now = engine::Time::timeAsDouble();
    if (now >= mEnd) {
        mRolling = false;
        // Ends on the target itself, so no rounding from the interpolation remains.
        SetValue(mTarget);
        return;
    }
    const double t = std::clamp((now - mStart) / (mEnd - mStart), 0.0, 1.0);
    // What is still to go shrinks linearly. From 100 to 200, a quarter of the way through, left is
    // 75 and 125 is shown; from 200 to 100 it is 175.
    const Decimal left = (Decimal::One - Decimal::FromDouble(t)) * mDiff;
    SetValue(mTarget < mFrom ? mTarget + left : mTarget - left);
}
