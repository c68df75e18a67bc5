/*
 * Makes the dialog views, the settings switches and the small hall widgets known to the type
 * registry by name, and gives the window registry a maker for each of the two dialogs. Plain
 * fields are bound directly through member pointers. Colours go through getter and setter pairs
 * instead, because they are exposed as four-number vectors rather than in their own types, and the
 * helpers before the registration do that translation.
 */
#include "hall/roleinfo/DialogsModule.h"

#include <memory>

#include <glm/vec4.hpp>

#include "engine/reflect/Reflect.h"
#include "framework/ui/WindowRegistry.h"
#include "hall/roleinfo/ChangeNameBhvr.h"
#include "hall/roleinfo/ChangeNameWin.h"
#include "hall/roleinfo/GameSettingView.h"
#include "hall/screen/GunModelOperate.h"
#include "hall/roleinfo/RoleInfoBhvr.h"
#include "hall/roleinfo/RoleInfoWin.h"
#include "hall/widgets/Rotate.h"
#include "hall/widgets/ShakeSortBag.h"
#include "hall/widgets/TextGradient.h"
#include "hall/widgets/ToggleModifyLabelColor.h"
#include "hall/widgets/Underline.h"

namespace {

// Colours are written in templates as four numbers: 0..1 for a Color, 0..255 for a Color32.
glm::vec4 ToVec(const engine::Color& c)
{
    return {c.r, c.g, c.b, c.a};
}
engine::Color ToColor(const glm::vec4& v)
{
    return {v.x, v.y, v.z, v.w};
}
glm::vec4 ToVec(const engine::Color32& c)
{
    // Channels keep their 0..255 scale here; nothing is divided by 255, so the vector has to go
    // back through ToColor32, not ToColor.
    return {c.r, c.g, c.b, c.a};
}
engine::Color32 ToColor32(const glm::vec4& v)
{
    // Clamps to 0..255, then adds 0.5 so that the truncating cast rounds to nearest: 127.6 becomes
    // 128.1 and is stored as 128, while -3 gives 0 and 300 gives 255. A whole value such as 200
    // becomes 200.5 and returns as 200, so a colour read and written back is unchanged.
    auto q = [](float f) { return static_cast<uint8_t>(f <= 0 ? 0 : f >= 255 ? 255 : f + 0.5f); };
    return {q(v.x), q(v.y), q(v.z), q(v.w)};
}

}  // namespace

void RegisterDialogTypes()
{
    // The flag lasts for the life of the program, so a second call returns before registering
    // anything twice.
    static bool done = false;
    if (done) return;
    done = true;
    using engine::Reflect;
    // The quoted names are separate from the member names: renaming a member in C++ leaves the
    // registered name as it was.
    Reflect<RoleInfoBhvr>("RoleInfoBhvr")
        .Base<UIBehavior>()
        .Field("CharNameText", &RoleInfoBhvr::CharNameText)
        .Field("LevelText", &RoleInfoBhvr::LevelText)
        .Field("LevelSlider", &RoleInfoBhvr::LevelSlider)
        .Field("ExpText", &RoleInfoBhvr::ExpText)
        .Field("UidText", &RoleInfoBhvr::UidText)
        .Field("TotalOutputText", &RoleInfoBhvr::TotalOutputText)
        .Field("EachSecondOutputText", &RoleInfoBhvr::EachSecondOutputText)
        .Field("OutputText", &RoleInfoBhvr::OutputText)
        .Field("GunSaleText", &RoleInfoBhvr::GunSaleText)
        .Field("ChangeNameButton", &RoleInfoBhvr::ChangeNameButton)
        .Field("CloseButton", &RoleInfoBhvr::CloseButton)
        .Field("BgButton", &RoleInfoBhvr::BgButton);
    Reflect<ChangeNameBhvr>("ChangeNameBhvr")
        .Base<UIBehavior>()
        .Field("InputField", &ChangeNameBhvr::InputField)
        .Field("ConfirmButton", &ChangeNameBhvr::ConfirmButton)
        .Field("CloseButton", &ChangeNameBhvr::CloseButton)
        .Field("BgButton", &ChangeNameBhvr::BgButton);
    Reflect<GameSettingView>("GameSettingView")
        .Base<UIComponent>()
        .Field("SoundButton", &GameSettingView::SoundButton)
        .Field("MusicButton", &GameSettingView::MusicButton)
        .Field("ShakeButton", &GameSettingView::ShakeButton)
        .Field("SoundSlider", &GameSettingView::SoundSlider)
        .Field("MusicSlider", &GameSettingView::MusicSlider)
        .Field("ShakeSlider", &GameSettingView::ShakeSlider);

    Reflect<Underline>("Underline")
        .Base<engine::Behaviour>()
        .Field("_text", &Underline::_text)
        .Field("_curCharacterCount", &Underline::_curCharacterCount)
        .Field("_isInitUnderline", &Underline::_isInitUnderline);
    // A Color32 member is registered as a vec4, so writes pass through ToColor32 and are rounded
    // and clamped.
    Reflect<TextGradient>("TextGradient")
        .Base<engine::BaseMeshEffect>()
        .Property<glm::vec4>(
            "topColor", [](const TextGradient& t) { return ToVec(t.topColor); },
            [](TextGradient& t, glm::vec4 v) { t.topColor = ToColor32(v); })
        .Property<glm::vec4>(
            "bottomColor", [](const TextGradient& t) { return ToVec(t.bottomColor); },
            [](TextGradient& t, glm::vec4 v) { t.bottomColor = ToColor32(v); });
    // These are float colours: ToColor copies the four numbers as they are, with no clamping or
    // rounding.
    Reflect<ToggleModifyLabelColor>("ToggleModifyLabelColor")
        .Base<engine::Behaviour>()
        .Property<glm::vec4>(
            "SelectColor", [](const ToggleModifyLabelColor& t) { return ToVec(t.SelectColor); },
            [](ToggleModifyLabelColor& t, glm::vec4 v) { t.SelectColor = ToColor(v); })
        .Property<glm::vec4>(
            "UnselectColor", [](const ToggleModifyLabelColor& t) { return ToVec(t.UnselectColor); },
            [](ToggleModifyLabelColor& t, glm::vec4 v) { t.UnselectColor = ToColor(v); });
    Reflect<Rotate>("Rotate").Base<engine::Behaviour>().Field("angle", &Rotate::angle);
    Reflect<ShakeSortBag>("ShakeSortBag").Base<engine::Behaviour>();
    Reflect<GunModelOperate>("GunModelOperate")
        .Base<engine::Behaviour>()
        .Field("IsPlayClickAnimation", &GunModelOperate::IsPlayClickAnimation);

    // Each call of a factory builds a new window and hands its ownership to the caller.
    WindowRegistry::SetFactory("RoleInfoWin", [] { return std::make_unique<RoleInfoWin>(); });
    WindowRegistry::SetFactory("ChangeNameWin", [] { return std::make_unique<ChangeNameWin>(); });
}
