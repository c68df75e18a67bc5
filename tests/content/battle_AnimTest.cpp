// The shipped animators of the battle world, played by the engine's animator: every group holds
// still until "startMove" and then reaches its end clip at full weight (what the group waits for to
// report the end of its entrance); every target's appearance ends (layer 0 reaches normalised time 1)
// at full size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/canvas/UiTypes.h"
#include "tests/support/BuildPaths.h"

namespace {

namespace fs = std::filesystem;
// Steps the shipped animator controllers by hand with fixed time steps, so a result depends on no
// frame clock. The tests build just the objects that a controller animates, attach an Animator,
// step it, and read back clip weights, state time, scale or canvas alpha. The fixture registers
// the engine types, clears the runtime and the resource cache, and points the resource folder at
// kRes before a test body loads anything.
const fs::path kRes = buildpaths::Source("resources");

class BattleWorldAnim : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::RegisterCoreTypes();
        engine::RegisterUiTypes();
        engine::RegisterAnimTypes();
        engine::Runtime::Reset();
        engine::ResourceFolder::SetRoot(kRes.string());
        engine::Resources::ClearCache();
    }
    void TearDown() override
    {
        engine::Runtime::Reset();
        engine::TweenManager::KillAll();
        engine::Resources::ClearCache();
    }
};

/// Weight of the clip named `name` on layer 0 (0 when it is not playing).
float ClipWeight(const engine::Animator& a, const std::string& name)
{
    // Weights are added up because the list may name the same clip twice: entries of 0.3 and 0.6
    // count as 0.9.
    float w = 0;
    for (const auto& info : a.GetCurrentAnimatorClipInfo(0))
        if (info.clip && info.clip->name() == name) w += info.weight;
    return w;
}

TEST_F(BattleWorldAnim, GroupsWaitForStartMoveThenPlayTheirEndClip)
{
    int groups = 0;
    for (const auto& e : fs::directory_iterator(kRes / "battle_anim")) {
        const std::string file = e.path().filename().string();
        if (file.rfind("hit_group_", 0) != 0) continue;
        // Load is given the path without its extension: "hit_group_a.controller.json" becomes
        // "battle_anim/hit_group_a".
        const std::string path = "battle_anim/" + file.substr(0, file.size() - std::string(".controller.json").size());
        SCOPED_TRACE(path);
        ++groups;
        auto ctrl = engine::Resources::Load<engine::AnimatorController>(path);
        ASSERT_NE(ctrl, nullptr);
        engine::GameObject* root = engine::GameObject::Create("group");
        // One tree with these slot names serves every controller, so the group templates
        // themselves are not needed here.
        for (const char* slot : {"target_1", "target_2", "target_3", "target_4", "target_5", "target_6", "obstacle_1",
                                 "obstacle_2", "Xtarget_1", "Xtarget_2"})
            engine::GameObject::Create(slot, root->transform());
        auto* anim = root->AddComponent<engine::Animator>();
        anim->SetController(ctrl);
        // Two seconds pass without startMove; a controller that left its idle state on time alone
        // would show the end clip's weight here.
        for (int i = 0; i < 20; ++i) anim->Step(0.1f);
        EXPECT_LT(ClipWeight(*anim, "target_group_1"), 0.9f) << "the entrance must not end before the targets appear";
        anim->SetBool("startMove", true);
        float best = 0;
        // The peak over one second is kept, since the weight after the last step alone could miss
        // a clip that had already played and blended out.
        for (int i = 0; i < 10; ++i) {
            anim->Step(0.1f);
            best = std::max(best, ClipWeight(*anim, "target_group_1"));
        }
        EXPECT_GT(best, 0.9f);
        engine::Object::DestroyImmediate(root);
    }
    // Guards against a loop that matched few or no files and so checked almost nothing.
    EXPECT_GE(groups, 40);
}

TEST_F(BattleWorldAnim, TheTargetAppearanceEndsAtFullSize)
{
    auto ctrl = engine::Resources::Load<engine::AnimatorController>("battle_anim/target_appear");
    ASSERT_NE(ctrl, nullptr);
    engine::GameObject* t = engine::GameObject::Create("target");
    auto* anim = t->AddComponent<engine::Animator>();
    anim->SetController(ctrl);
    anim->Step(0.05f);
    // After 0.05 s the target must still be growing, which shows that the final size comes from
    // the clip and not from the default scale of 1.
    EXPECT_LT(t->transform()->localScale().x, 0.9f);
    EXPECT_LT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    // Brings the total to 0.45 s, the time within which the appearance has to finish.
    for (int i = 0; i < 8; ++i) anim->Step(0.05f);
    EXPECT_GE(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    EXPECT_NEAR(t->transform()->localScale().x, 1.0f, 1e-3);
}

TEST_F(BattleWorldAnim, TheInkBlastAndTheFlashShowAndFadeAgain)
{
    for (const auto& [path, state] :
         {std::pair{"battle_anim/overlay_blast", "Blast"}, std::pair{"battle_anim/overlay_flash", "Flash"}}) {
        SCOPED_TRACE(path);
        auto ctrl = engine::Resources::Load<engine::AnimatorController>(path);
        ASSERT_NE(ctrl, nullptr);
        engine::GameObject* layer = engine::GameObject::Create("layer");
        auto* group = layer->AddComponent<engine::CanvasGroup>();
        // Starting at zero lets the check after the first step catch an idle state that raises the
        // alpha by itself.
        group->alpha = 0;
        for (const char* ink : {"ink0", "ink1", "ink2"}) engine::GameObject::Create(ink, layer->transform());
        auto* anim = layer->AddComponent<engine::Animator>();
        anim->SetController(ctrl);
        anim->Step(0.1f);
        EXPECT_EQ(group->alpha, 0.0f) << "hidden until the overlay plays it";
        anim->Play(state);
        // The overlay has to be almost opaque 0.2 s after Play, then gets another 4 s to fade out.
        anim->Step(0.2f);
        EXPECT_GT(group->alpha, 0.9f);
        for (int i = 0; i < 40; ++i) anim->Step(0.1f);
        EXPECT_LT(group->alpha, 0.01f);
        engine::Object::DestroyImmediate(layer);
    }
}

}  // namespace
