#pragma once
#include <vector>

#include "engine/ui/layout/RectOffset.h"
#include "engine/ui/text/TextAnchor.h"
#include "engine/ui/canvas/UiElement.h"

namespace engine {

class RectTransform;

/// Places the active children of its object (those not ignoring layout). Runs in every UI update
/// before the children are visited; a disabled group leaves its children where they are.
class LayoutGroup : public UiElement {
public:
    LayoutGroup()
    {
        mUiKind = kLayoutGroup;
        WatchSettings();
    }
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Lays the children out now.
    virtual void Arrange() = 0;
    /// Size the group wants along an axis for its children.
    virtual float PreferredSize(int axis) = 0;
    virtual float MinSize(int axis) { return PreferredSize(axis); }
    /// Active children with a RectTransform that take part.
    std::vector<RectTransform*> rectChildren() const;

protected:
    /// Writes the group's own settings (beyond padding and alignment) to out; returns how many.
    virtual int WriteSettings(float* out) const
    {
        (void)out;
        return 0;
    }
    SettingsChange PollSettings() override;
    /// Places child along axis at pos (from the left or the top edge) with that size.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    /// Start offset for content of that size along an axis, by padding and alignment.
    float StartOffset(int axis, float requiredWithoutPadding) const;
    float AlignmentOnAxis(int axis) const;

private:
    SettingsSnapshot<24> mSeen;
};

}  // namespace engine
