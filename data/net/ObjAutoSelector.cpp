#include "data/net/ObjAutoSelector.h"

#include "data/net/ChannelDef.h"

const bool* ObjAutoSelector::FlagOf(const std::string& appName) const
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

void ObjAutoSelector::Awake()
{
    engine::Behaviour* target = Obj.Get();
    if (target == nullptr) {
        return;
    }
    if (const bool* flag = FlagOf(ChannelDef::CurChannelItem().AppName)) {
        target->SetEnabled(*flag);
    }
}
