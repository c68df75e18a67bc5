/*
 * Makes the probe component known to reflection and to the animation properties by string name,
 * and gives tests one call that registers the types, resets the shared engine state and points
 * resource loading at the fixtures.
 */
#include "AnimProbe.h"

#include "engine/anim/AnimProperties.h"
#include "engine/anim/AnimTypes.h"
#include "engine/core/Runtime.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/tween/TweenManager.h"
#include "tests/support/BuildPaths.h"

namespace enginetest {

using namespace engine;

void AnimProbe::Register()
{
    Reflect<AnimProbe>("AnimProbe")
        .Base<Behaviour>()
        .Method("OnOpenAniComplete", &AnimProbe::OnOpenAniComplete)
        .Method("OnCloseAniComplete", &AnimProbe::OnCloseAniComplete)
        .Method("Mark", &AnimProbe::Mark);
    AnimProperties::RegisterFloat<AnimProbe>(
        "AnimProbe", "value", [](AnimProbe& p) { return p.value; }, [](AnimProbe& p, float v) { p.value = v; });
    AnimProperties::RegisterVec4<AnimProbe>(
        "AnimProbe", "color", [](AnimProbe& p) { return p.color; }, [](AnimProbe& p, const glm::vec4& c) { p.color = c; });
    // Takes a setter alone, where the float and the colour also give a getter.
    AnimProperties::RegisterAsset<AnimProbe, TextAsset>("AnimProbe", "face",
                                                        [](AnimProbe& p, const std::shared_ptr<TextAsset>& a) {
                                                            p.face = a;
                                                            // Counts setter calls, not changes: the same asset
                                                            // set twice adds 2, which comparing face before and
                                                            // after would not show.
                                                            ++p.faceSets;
                                                        });
}

void ResetAnimWorld()
{
    RegisterCoreTypes();
    RegisterAnimTypes();
    AnimProbe::Register();
    Runtime::Reset();
    TweenManager::KillAll();
    ResourceFolder::SetRoot(buildpaths::Source("tests/engine/anim/resources"));
    // Comes after the root has moved, so that nothing cached under an earlier root stays for the
    // next test.
    Resources::ClearCache();
}

}  // namespace enginetest
