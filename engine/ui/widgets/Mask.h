#pragma once
#include "engine/ui/widgets/RectMask2D.h"

namespace engine {

/// A rectangular mask that may also hide the graphic on its own object (the clip is its rectangle).
class Mask : public RectMask2D {
public:
    /// Draw the mask's own graphic.
    bool showMaskGraphic = true;

    Mask() { WatchSettings(); }
    bool HidesOwnGraphic() const override { return !showMaskGraphic; }

protected:
    SettingsChange PollSettings() override
    {
        const float v[1] = {showMaskGraphic ? 1.0f : 0.0f};
        return mSeen.Update(v, 1) ? SettingsChange::Drawn : SettingsChange::None;
    }

private:
    SettingsSnapshot<1> mSeen;
};

}  // namespace engine
