/*
 * Gives the view enums their text, for display and for the engine's enum registry. kViewNames
 * feeds both ViewNameText and RegisterViewEnums, so one row serves both. Tags have their text in
 * TagText and again in the registration, and the two places must agree.
 */
#include "framework/ui/ViewName.h"

#include "engine/reflect/EnumRegistry.h"
#include "framework/ui/Tag.h"
#include "framework/ui/ViewLayer.h"

namespace {

struct NameRow {
    const char* text;
    ViewName value;
};

// Searched from the top, so if two rows shared a value the first text would win. A new ViewName
// needs a row here to get a text and to be registered.
constexpr NameRow kViewNames[] = {
    {"None", ViewName::None},
    {"Start", ViewName::Start},
    {"Loading", ViewName::Loading},
    {"Battle", ViewName::Battle},
    {"Hall", ViewName::Hall},
    {"GunUnlock", ViewName::GunUnlock},
    {"SelectGun", ViewName::SelectGun},
    {"Toast", ViewName::Toast},
    {"Task", ViewName::Task},
    {"Rank", ViewName::Rank},
    {"Lucky", ViewName::Lucky},
    {"Offline", ViewName::Offline},
    {"Shop", ViewName::Shop},
    {"LevelUp", ViewName::LevelUp},
    {"BattleLevelFailed", ViewName::BattleLevelFailed},
    {"BattleSuccess", ViewName::BattleSuccess},
    {"SpeedUp", ViewName::SpeedUp},
    {"Sign", ViewName::Sign},
    {"BattleRevive", ViewName::BattleRevive},
    {"TimeProp", ViewName::TimeProp},
    {"Supply", ViewName::Supply},
    {"ReceiveLucky", ViewName::ReceiveLucky},
    {"LuckyInfo", ViewName::LuckyInfo},
    {"FreeGunUp", ViewName::FreeGunUp},
    {"RoleInfo", ViewName::RoleInfo},
    {"ChangeName", ViewName::ChangeName},
    {"CommonReward", ViewName::CommonReward},
    {"HallSide", ViewName::HallSide},
    {"Sloading", ViewName::Sloading},
    {"Pause", ViewName::Pause},
    {"TopPlayerInfo", ViewName::TopPlayerInfo},
    {"Guide", ViewName::Guide},
    {"ObstructTouch", ViewName::ObstructTouch},
    {"OpenTreasureChest", ViewName::OpenTreasureChest},
    {"BattleAssistance", ViewName::BattleAssistance},
    {"SelectFire", ViewName::SelectFire},
    {"MessageClose", ViewName::MessageClose},
    {"MessageChallenge", ViewName::MessageChallenge},
    {"MessageFreeGold", ViewName::MessageFreeGold},
    {"MessageCloseTwoBtn", ViewName::MessageCloseTwoBtn},
    {"MessagePendantCompose", ViewName::MessagePendantCompose},
};

}  // namespace

std::string ViewNameText(ViewName name)
{
    for (const NameRow& row : kViewNames) {
        if (row.value == name) {
            return row.text;
        }
    }
    // A value without a row comes back as its number: one cast from 999 would give "999".
    return std::to_string(static_cast<int>(name));
}

const char* TagText(Tag tag)
{
    // With no default case, a compiler can warn when a new Tag has no text here.
    // UITools::FindWindowRoot compares the result with object tags, so the spelling must match
    // theirs.
    switch (tag) {
    case Tag::GuiCamera: return "GuiCamera";
    case Tag::WindowRoot: return "WindowRoot";
    }
    return "Untagged";
}

void RegisterViewEnums()
{
    static bool done = false;
    if (done) {
        return;
    }
    // Later calls return at once. The flag has no lock, so calls belong on one thread.
    done = true;
    engine::EnumRegistry::EnumInfo views{"ViewName", {}};
    for (const NameRow& row : kViewNames) {
        views.members.emplace_back(row.text, static_cast<int64_t>(row.value));
    }
    engine::EnumRegistry::Add(std::type_index(typeid(ViewName)), std::move(views));
    // Unlike the views above, these members are listed by hand and need a new entry when the enum
    // grows. LayerTotal is registered too, so code that walks the members also meets the count.
    engine::ReflectEnum<ViewLayer>("ViewLayer", {{"Scene", ViewLayer::Scene},
                                                 {"Base", ViewLayer::Base},
                                                 {"Popup", ViewLayer::Popup},
                                                 {"Tip", ViewLayer::Tip},
                                                 {"Net", ViewLayer::Net},
                                                 {"Loading", ViewLayer::Loading},
                                                 {"Compel", ViewLayer::Compel},
                                                 {"LayerTotal", ViewLayer::LayerTotal}});
    engine::ReflectEnum<Tag>("Tag", {{"GuiCamera", Tag::GuiCamera}, {"WindowRoot", Tag::WindowRoot}});
}
