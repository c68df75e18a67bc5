/*
 * Looks up the current channel's app name and applies the matching flag to the target once, at
 * Awake; an unknown name or empty reference changes nothing.
 */
#include "data/net/ObjAutoSelector.h"

#include "data/net/ChannelDef.h"

const bool* ObjAutoSelector::FlagOf(const std::string& appName) const
{
    const bool* fields[] = {&微光猎手, &星弧靶场, &千羽神射};  // the order of ChannelDef::kAppNames
    const int index = ChannelDef::AppNameIndex(appName);
    return index < 0 ? nullptr : fields[index];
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
