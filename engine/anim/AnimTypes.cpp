/*
 * Connects the animation module to the engine: reflection for the animator, loaders for clips and
 * controllers, core animatable properties and the per-frame hooks. Both loaders go through one
 * helper that reads the file, hands its text to the type's own parser and puts the asset path in
 * front of a parse error.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimProperties.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/Reflect.h"
#include "engine/resources/AssetLoaders.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// The read callable takes the text and an error string and returns a shared pointer to A, null on
// failure. The result is returned as the base Asset pointer, so A must derive from Asset.
template <class A, class Read>
std::shared_ptr<Asset> LoadJsonAsset(const AssetSource& source, std::string& error, Read read)
{
    std::string text;
    if (!AssetLoaders::ReadFile(source.file, text)) {
        error = "cannot read " + source.file.string();
        return nullptr;
    }
    std::shared_ptr<A> asset = read(text, error);
    // Parsers do not know which file they read, so the path is added here: resourcePath "ui/open"
    // with extension ".anim.json" gives "ui/open.anim.json: animation clip: not valid JSON".
    if (!asset) error = source.resourcePath + source.extension + ": " + error;
    return asset;
}

}  // namespace

void RegisterAnimTypes()
{
    // Gives text names to the values used by the animator's updateMode property below.
    ReflectEnum<AnimatorUpdateMode>(
        "AnimatorUpdateMode", {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    // Properties go through the animator's getters and setters rather than its fields. Play and
    // SetTrigger take their name from the first argument.
    Reflect<Animator>("Animator")
        .Base<Behaviour>()
        .Property<std::shared_ptr<AnimatorController>>(
            "controller", [](const Animator& a) { return a.runtimeAnimatorController(); },
            [](Animator& a, std::shared_ptr<AnimatorController> c) { a.SetController(std::move(c)); })
        .Property<float>(
            "speed", [](const Animator& a) { return a.speed(); }, [](Animator& a, float v) { a.SetSpeed(v); })
        .Property<AnimatorUpdateMode>(
            "updateMode", [](const Animator& a) { return a.updateMode(); },
            [](Animator& a, AnimatorUpdateMode m) { a.SetUpdateMode(m); })
        .MethodFn("Play", [](Animator& a, const Args& args) { a.Play(ArgString(args, 0)); })
        .MethodFn("SetTrigger", [](Animator& a, const Args& args) { a.SetTrigger(ArgString(args, 0)); });

    // FromText is wrapped in a lambda because the helper expects a callable taking exactly the
    // text and the error string.
    AssetLoaders::Register(AssetLoader{
        typeid(AnimationClip), "AnimationClip", {".anim.json"}, [](const AssetSource& s, std::string& error) {
            return LoadJsonAsset<AnimationClip>(
                s, error, [](const std::string& text, std::string& err) { return AnimationClip::FromText(text, err); });
        }});
    AssetLoaders::Register(AssetLoader{typeid(AnimatorController),
                                       "AnimatorController",
                                       {".controller.json"},
                                       [](const AssetSource& s, std::string& error) {
                                           return LoadJsonAsset<AnimatorController>(
                                               s, error, [](const std::string& text, std::string& err) {
                                                   return AnimatorController::FromText(text, err);
                                               });
                                       }});

    // A repeated call replaces the accessors of the same pairs instead of adding duplicates.
    AnimProperties::RegisterCoreProperties();
    Animator::InstallTick();
    TweenManager::Install();
}

}  // namespace engine
