#include "data/net/LogoAutoSelector.h"

#include "data/net/ChannelDef.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

const std::shared_ptr<engine::Sprite>* LogoAutoSelector::FieldOf(const std::string& appName) const
{
    if (appName == "微光猎手") {
        return &微光猎手;
    }
    if (appName == "星弧靶场") {
        return &星弧靶场;
    }
    if (appName == "千羽神射") {
        return &千羽神射;
    }
    return nullptr;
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
