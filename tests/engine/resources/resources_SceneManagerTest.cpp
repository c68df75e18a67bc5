/*
 * Drives scene loads, activation and unloads on small fixture scenes, one frame at a time. The
 * tests mostly set up a world with LoadSceneImmediate, start an operation that takes frames, then
 * call Step and check which scenes, objects and callbacks exist after each stage. Loads and
 * unloads advance only as frames run, so the number of Step calls is part of what is being tested.
 * The awake log of TestProbe and the errors list of the fixture are shared records that show when
 * objects woke and what was reported.
 */
#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/Scene.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"

using namespace engine;
using restest::TestProbe;

namespace {

class SceneManagerTest : public restest::WorldTest {};

TEST_F(SceneManagerTest, ObjectsMadeWithoutAParentGoToTheActiveScene)
{
    // The scene loaded first becomes the active one; game_scene is added beside it and has to be
    // made active by hand below.
    SceneManager::LoadSceneImmediate("scene/LoadingScene");
    Scene* game = SceneManager::LoadSceneImmediate("scene/game_scene", LoadSceneMode::Additive);
    ASSERT_TRUE(game);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "LoadingScene");  // an additive load keeps it
    ASSERT_TRUE(SceneManager::SetActiveScene(game));
    auto tpl = Resources::Load<Template>("hit_group_a/target_group_1");
    ASSERT_TRUE(tpl);
    GameObject* made = GameObject::Create("made");
    GameObject* instance = Instantiate(*tpl);
    ASSERT_TRUE(instance);
    EXPECT_EQ(made->scene(), game);
    EXPECT_EQ(instance->scene(), game);
    // A Ref turns false once its object is destroyed, so these two show whether the objects went
    // down with LoadingScene. Raw pointers could not be tested after the unload.
    Ref<GameObject> kept(made), keptInstance(instance);
    SceneManager::UnloadSceneAsync("LoadingScene");
    // An unload finishes on its second frame; three steps leave one to spare.
    Step(3);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(keptInstance);
    // The scene that holds the surviving objects is refused as the active scene, so objects made
    // without a parent cannot be directed into it.
    EXPECT_FALSE(SceneManager::SetActiveScene(Runtime::dontDestroyOnLoadScene()));
}

TEST_F(SceneManagerTest, SingleReplacesEverySceneButKeepsSurvivors)
{
    Scene* init = SceneManager::LoadSceneImmediate("scene/InitScene");
    ASSERT_TRUE(init);
    EXPECT_EQ(init->name(), "InitScene");
    EXPECT_EQ(init->path(), "scene/InitScene");
    EXPECT_EQ(SceneManager::GetActiveScene(), init);
    GameObject* main = GameObject::Find("Main");
    ASSERT_TRUE(main);
    // This must come before the switch: it is what takes Main out of the fate of InitScene.
    // InitPanel is left behind as the object that has to die.
    Object::DontDestroyOnLoad(main);
    Ref<GameObject> panel(GameObject::Find("InitPanel"));
    ASSERT_TRUE(panel);

    ASSERT_TRUE(SceneManager::LoadScene("scene/LoadingScene"));
    EXPECT_TRUE(panel);  // the switch waits for the next frame
    Step();
    EXPECT_FALSE(panel);
    // Main still lives in the scene for survivors, yet the count is 1, so that scene is not
    // counted.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "LoadingScene");
    EXPECT_FALSE(SceneManager::GetSceneByName("InitScene"));
    EXPECT_EQ(GameObject::Find("Main"), main);
    EXPECT_TRUE(GameObject::Find("LoadingCamera"));

    // A missing scene is refused at the call itself, with false or a null operation, so a caller
    // has to check the result before waiting on it.
    EXPECT_FALSE(SceneManager::LoadScene("scene/NoSuchScene"));
    EXPECT_FALSE(SceneManager::LoadSceneAsync("scene/NoSuchScene"));
}

TEST_F(SceneManagerTest, AdditiveLoadTakesFramesReportsProgressAndKeepsTheActiveScene)
{
    Scene* loading = SceneManager::LoadSceneImmediate("scene/LoadingScene");
    ASSERT_TRUE(loading);
    std::vector<std::string> loaded;
    // The size of the awake log is written into the entry at the moment of the callback. Checking
    // it after the load would not show whether the objects woke before or after the callback.
    SceneManager::AddSceneLoaded([&](Scene* s, LoadSceneMode mode) {
        // Objects of the scene are awake when the callback comes.
        loaded.push_back(s->name() + (mode == LoadSceneMode::Additive ? "+" : "") +
                         " awake=" + std::to_string(TestProbe::AwakeLog().size()));
    });

    auto op = SceneManager::LoadSceneAsync("scene/game_scene", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    int completions = 0;
    op->OnCompleted([&](AsyncOperation&) { ++completions; });
    std::vector<float> progress{op->progress()};
    // The limit of 10 makes a load that never ends fail the test instead of hanging it.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        Step();
        progress.push_back(op->progress());
    }
    ASSERT_TRUE(op->isDone());
    // One value before any frame and one after each Step: 0 at the start, 0.45 and 0.9 while
    // loading, 1.0 on activation. The load therefore takes exactly three frames.
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 0.45f, 0.9f, 1.0f}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"game_scene+ awake=3"}));

    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), loading);
    Scene* game = SceneManager::GetSceneByName("game_scene");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->rootCount(), 2);
    GameObject* director = GameObject::Find("Director");
    ASSERT_TRUE(director);
    EXPECT_EQ(director->scene(), game);
    EXPECT_EQ(director->GetComponent<TestProbe>()->target->name(), "weapon_camera");
    EXPECT_TRUE(GameObject::Find("weapon_camera/PreviewGun/Body/muzzleFX") == nullptr);  // inactive
    // A search by Transform::Find reaches inactive children, while GameObject::Find above skips
    // them. Together the two lines show that muzzleFX exists and is merely inactive.
    EXPECT_TRUE(game->roots()[1]->transform()->Find("PreviewGun/Body/muzzleFX"));
}

TEST_F(SceneManagerTest, ActivationWaitsAtNinetyPercentUntilAllowed)
{
    SceneManager::LoadSceneImmediate("scene/LoadingScene");
    auto op = SceneManager::LoadSceneAsync("scene/game_scene", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // Set before the first Step, since a load that is free to activate is done by the third frame.
    // The five steps below would be enough to finish it otherwise.
    op->SetAllowSceneActivation(false);
    Step(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(SceneManager::GetSceneByName("game_scene"));
    // While activation is held back, the scene cannot be found by name and none of its probes has
    // woken.
    EXPECT_TRUE(TestProbe::AwakeLog().empty());
    op->SetAllowSceneActivation(true);
    // Loading is already finished at this point, so one frame is enough to activate.
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(SceneManager::GetSceneByName("game_scene"));
}

TEST_F(SceneManagerTest, UnloadTakesFramesAndANotLoadedSceneSaysSo)
{
    SceneManager::LoadSceneImmediate("scene/LoadingScene");
    SceneManager::LoadSceneImmediate("scene/game_scene", LoadSceneMode::Additive);
    Ref<GameObject> director(GameObject::Find("Director"));
    std::vector<std::string> unloaded;
    SceneManager::AddSceneUnloaded([&](const std::string& name) { unloaded.push_back(name); });

    // Cleared so that errors[0] below is the message from the refused unload and not one from the
    // set-up.
    errors.clear();
    EXPECT_EQ(SceneManager::UnloadSceneAsync("InitScene"), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Scene to unload is not loaded: 'InitScene'");

    auto op = SceneManager::UnloadSceneAsync("scene/game_scene");  // by path or by name
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetSceneByName("game_scene"), nullptr);    // counts as gone at once
    EXPECT_EQ(SceneManager::UnloadSceneAsync("game_scene"), nullptr);  // a second unload says so
    EXPECT_TRUE(director);
    // The first frame only moves progress to 0.5; the second destroys the objects and completes
    // the operation.
    Step();
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.5f);
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(director);
    // One entry, although two more unloads were asked for: the refused ones do not reach the
    // callback, and it gets the scene's name even when the unload was asked for by path.
    EXPECT_EQ(unloaded, (std::vector<std::string>{"game_scene"}));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
}

// The start-up switch: the first scene is replaced by the loading scene, the game scene is added,
// then the loading scene goes; surviving objects stay throughout.
TEST_F(SceneManagerTest, SwitchThroughTheLoadingScene)
{
    SceneManager::LoadSceneImmediate("scene/InitScene");
    GameObject* main = GameObject::Find("Main");
    Object::DontDestroyOnLoad(main);

    auto loading = SceneManager::LoadSceneAsync("scene/LoadingScene", LoadSceneMode::Single);
    // No frame has run since the single load was asked for, so InitScene is still there to unload.
    // Both operations now aim at the same scene, and both must end whichever removes it.
    auto unloadInit = SceneManager::UnloadSceneAsync("InitScene");
    ASSERT_TRUE(unloadInit);  // still loaded until the single load activates
    auto game = SceneManager::LoadSceneAsync("scene/game_scene", LoadSceneMode::Additive);
    // All three operations run side by side, so the loop waits until the last is done, with 10
    // frames as the limit.
    for (int i = 0; i < 10 && !(loading->isDone() && game->isDone() && unloadInit->isDone()); ++i) Step();
    ASSERT_TRUE(loading->isDone() && game->isDone() && unloadInit->isDone());
    auto unloadLoading = SceneManager::UnloadSceneAsync("LoadingScene");
    ASSERT_TRUE(unloadLoading);
    Step(2);
    EXPECT_TRUE(unloadLoading->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetSceneAt(0)->name(), "game_scene");
    // LoadingScene was active until its unload, and nobody calls SetActiveScene here: the active
    // role passes to the scene that is left.
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "game_scene");
    EXPECT_EQ(GameObject::Find("Main"), main);
    EXPECT_FALSE(GameObject::Find("InitPanel"));
}

TEST_F(SceneManagerTest, BrokenSceneStillCompletesEmptyWithTheErrorLogged)
{
    auto op = SceneManager::LoadSceneAsync("scene/broken", LoadSceneMode::Additive);
    ASSERT_TRUE(op);
    // A good load takes three frames; a broken one must end within four, so that code waiting on
    // the operation is not stuck.
    Step(4);
    EXPECT_TRUE(op->isDone());
    Scene* broken = SceneManager::GetSceneByName("broken");
    ASSERT_TRUE(broken);
    // The good part of a broken scene is not kept either: the scene is registered by name but has
    // no root objects.
    EXPECT_EQ(broken->rootCount(), 0);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "scene/broken.scene.json: Bad: unknown component type 'NoSuchType'");
}

}  // namespace
