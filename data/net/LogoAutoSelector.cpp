/*
 * On Awake, looks up the current channel's title and puts the sprite stored for it on the Image
 * beside it; an unknown title leaves the Image untouched.
 */
#include "data/net/LogoAutoSelector.h"

#include "data/net/ChannelDef.h"
#include "engine/ui/widgets/Image.h"
#include "engine/gfx/Sprite.h"

const std::shared_ptr<engine::Sprite>* LogoAutoSelector::FieldOf(const std::string& appName) const
{
    const std::shared_ptr<engine::Sprite>* fields[] = {&微光猎手, &星弧靶场,
                                                       &千羽神射};  // the order of ChannelDef::kAppNames
    const int index = ChannelDef::AppNameIndex(appName);
    // The index is not checked against the array's length, so kAppNames and this list must grow
    // together.
    return index < 0 ? nullptr : fields[index];
}

void LogoAutoSelector::Awake()
{
    auto* image = GetComponent<engine::Image>();
    if (image == nullptr) {
        return;
    }
    if (const auto* field = FieldOf(ChannelDef::CurChannelItem().AppName)) {
        image->SetSprite(*field);
    }
}
