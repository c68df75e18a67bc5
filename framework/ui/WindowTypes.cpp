/*
 * Connects the window components to the type registry, so their fields and methods can be reached
 * by name. The FieldTraits specialisation converts a TopPlayerWinConfig to and from JSON, and it
 * has to stand before RegisterWindowTypes, which registers a UIBehavior field of that type.
 * Registration runs once, enums first, then each base class ahead of the classes derived from it.
 */
#include "framework/ui/WindowTypes.h"

#include "engine/anim/Animator.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "framework/ui/PlainBhvr.h"
#include "framework/ui/TopPlayerWinConfig.h"
#include "framework/ui/UIBehavior.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UILocation.h"
#include "framework/ui/ViewName.h"

namespace engine {

/// The view's record as a JSON object of its four fields; missing keys keep their defaults.
template <>
struct FieldTraits<TopPlayerWinConfig> {
    // Reads into a copy and assigns it to out only when every key present was read, so a failure
    // leaves out as it was. With a good "IsActiveTopPlayer" and a bad "ViewLayer", neither is
    // applied.
    static bool Read(TopPlayerWinConfig& out, const Json& j, FieldContext& ctx)
    {
        if (!j.is_object()) {
            ctx.ReportError("expected an object for TopPlayerWinConfig");
            return false;
        }
        TopPlayerWinConfig value = out;
        bool ok = true;
        if (j.contains("IsActiveTopPlayer")) {
            // The read stands left of && so that it runs even after an earlier field failed, and
            // one pass goes through all the keys.
            ok = FieldTraits<bool>::Read(value.IsActiveTopPlayer, j["IsActiveTopPlayer"], ctx) && ok;
        }
        if (j.contains("IsActiveRoleInfo")) {
            ok = FieldTraits<bool>::Read(value.IsActiveRoleInfo, j["IsActiveRoleInfo"], ctx) && ok;
        }
        if (j.contains("ViewName")) {
            ok = FieldTraits<ViewName>::Read(value.ViewName, j["ViewName"], ctx) && ok;
        }
        if (j.contains("ViewLayer")) {
            ok = FieldTraits<ViewLayer>::Read(value.ViewLayer, j["ViewLayer"], ctx) && ok;
        }
        if (ok) {
            out = value;
        }
        return ok;
    }
    // Writes all four fields, defaults included, so reading the result back does not depend on
    // what the target held before.
    static Json Write(const TopPlayerWinConfig& v, FieldContext& ctx)
    {
        Json j = Json::object();
        j["IsActiveTopPlayer"] = v.IsActiveTopPlayer;
        j["IsActiveRoleInfo"] = v.IsActiveRoleInfo;
        j["ViewName"] = FieldTraits<ViewName>::Write(v.ViewName, ctx);
        j["ViewLayer"] = FieldTraits<ViewLayer>::Write(v.ViewLayer, ctx);
        return j;
    }
};

}  // namespace engine

void RegisterWindowTypes()
{
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    RegisterViewEnums();
    using engine::Reflect;
    Reflect<UIComponent>("UIComponent").Base<engine::Behaviour>();
    // The strings are the names that stored data uses, so renaming a C++ member is harmless only
    // while its string stays the same.
    Reflect<UIBehavior>("UIBehavior")
        .Base<UIComponent>()
        .Field("ViewName", &UIBehavior::ViewName)
        .Field("ViewLayer", &UIBehavior::ViewLayer)
        .Field("Animator", &UIBehavior::Animator)
        .Field("IsHaveCloseAnimation", &UIBehavior::IsHaveCloseAnimation)
        .Field("HideAniMouseDisable", &UIBehavior::HideAniMouseDisable)
        .Field("TopPlayerWinConfig", &UIBehavior::TopPlayerWinConfig)
        .Field("WhenOpenDownNotImportantSFX", &UIBehavior::WhenOpenDownNotImportantSFX)
        .Method("OnOpenAniComplete", &UIBehavior::OnOpenAniComplete)
        .Method("OnCloseAniComplete", &UIBehavior::OnCloseAniComplete);
    Reflect<PlainBhvr>("PlainBhvr").Base<UIBehavior>().Field("ViewClass", &PlainBhvr::ViewClass);
    Reflect<UILocation>("UILocation").Base<engine::Behaviour>().Field("key", &UILocation::key);
}
