// Object pools and the resource manager.
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/pools/ResourceManager.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

/// Collects platform log lines.
class LogCapture {
public:
    // While this object lives, log lines land in its vectors and are not passed on to the previous
    // sink. The sink holds `this`, so the capture must not be copied or moved.
    LogCapture()
    {
        mOld = engine::Debug::SetSink([this](engine::LogLevel level, std::string_view msg, const engine::Object*) {
            (level == engine::LogLevel::Error     ? errors
             : level == engine::LogLevel::Warning ? warnings
                                                  : infos)
                .emplace_back(msg);
        });
    }
    // Restores the previous sink before the vectors go away; otherwise the next log line would
    // write into a dead object.
    ~LogCapture() { engine::Debug::SetSink(mOld); }
    // Empties the lists between steps so that a check on the exact content sees just the lines of
    // the next call.
    void Clear()
    {
        errors.clear();
        warnings.clear();
        infos.clear();
    }
    std::vector<std::string> errors, warnings, infos;

private:
    engine::Debug::Sink mOld;
};

class PoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes first, and the manager and the prefab are fetched after it, so both
        // pointers belong to the fresh runtime of this test.
        engine::Runtime::Reset();
        pools = ObjectPoolManager::Instance();
        prefab = engine::GameObject::Create("FlyIcon");
    }
    void TearDown() override { engine::Runtime::Reset(); }
    ObjectPoolManager* pools = nullptr;
    engine::GameObject* prefab = nullptr;
};

TEST_F(PoolTest, NamedPoolHandsOutItsCopiesThenNothing)
{
    LogCapture log;
    // Three copies are made up front, inactive and under the pool root. The larger limit of 5 does
    // not make the pool grow: the fourth Get below returns null and leaves two warnings.
    GameObjectPool* pool = pools->CreatePool("FlyEffect", 3, 5, prefab);
    engine::Transform* root = pools->PoolRootObject();
    EXPECT_EQ(root->gameObject()->name(), "ObjectPool");
    EXPECT_EQ(root->parent(), pools->transform());
    ASSERT_EQ(root->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(root->GetChild(i)->gameObject()->activeSelf());
    }
    EXPECT_EQ(pools->GetPool("FlyEffect"), pool);

    std::vector<engine::GameObject*> got;
    for (int i = 0; i < 4; ++i) {
        got.push_back(pools->Get("FlyEffect"));
    }
    EXPECT_NE(got[0], nullptr);
    EXPECT_NE(got[1], got[0]);
    EXPECT_NE(got[2], nullptr);
    EXPECT_EQ(got[3], nullptr);
    EXPECT_TRUE(got[0]->activeSelf());
    EXPECT_EQ(got[0]->transform()->parent(), root);
    EXPECT_EQ(log.warnings,
              (std::vector<std::string>{"No object available & cannot grow pool: FlyEffect",
                                        "No object available in pool. Consider setting fixedSize to false.: FlyEffect"}));

    // Given back: inactive, under the root again, and the next one handed out.
    engine::GameObject* elsewhere = engine::GameObject::Create("Elsewhere");
    // Moved away from the root on purpose, so that the parent check after Release shows that
    // Release itself puts the object back.
    got[1]->transform()->SetParent(elsewhere->transform(), false);
    pools->Release("FlyEffect", got[1]);
    EXPECT_FALSE(got[1]->activeSelf());
    EXPECT_EQ(got[1]->transform()->parent(), root);
    // All three copies had been handed out, so the returned one is the sole idle object and has to
    // come back here.
    EXPECT_EQ(pools->Get("FlyEffect"), got[1]);
}

TEST_F(PoolTest, WrongNamesAndDoubleReturnsAreRefused)
{
    LogCapture log;
    pools->CreatePool("Words", 1, 2, prefab);
    EXPECT_EQ(pools->Get("Nope"), nullptr);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Invalid pool name specified: Nope"}));

    engine::GameObject* word = pools->Get("Words");
    ASSERT_NE(word, nullptr);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    word->transform()->SetParent(holder->transform(), false);
    log.Clear();
    // An unknown pool name must leave the object untouched: still active and still under its
    // holder.
    pools->Release("Nope", word);
    EXPECT_EQ(log.warnings, (std::vector<std::string>{"No pool available with name: Nope"}));
    EXPECT_TRUE(word->activeSelf());
    EXPECT_EQ(word->transform()->parent(), holder->transform());

    log.Clear();
    // Calls the pool directly because the manager finds a pool by its name and could not produce a
    // mismatch. The pool compares the given name with its own and refuses before it changes the
    // object.
    pools->GetPool("Words")->ReturnObjectToPool("Gold", word);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"Trying to add object to incorrect pool Words "}));
    EXPECT_TRUE(word->activeSelf());

    pools->Release("Words", word);
    log.Clear();
    pools->Release("Words", word);  // already idle: taking it twice would hand it out twice
    EXPECT_EQ(log.errors.size(), 1u);
    // One idle entry, not two: the refused second return was not added to the pool.
    EXPECT_EQ(pools->GetPool("Words")->availableCount(), 1);
}

TEST_F(PoolTest, ReplacingAPoolLeavesTheOldObjectsUnderTheRoot)
{
    GameObjectPool* first = pools->CreatePool("Gold", 2, 2, prefab);
    GameObjectPool* second = pools->CreatePool("Gold", 1, 1, prefab);
    EXPECT_NE(first, second);
    EXPECT_EQ(pools->GetPool("Gold"), second);
    // Two copies from the first pool plus one from the second. Replacing a pool under the same
    // name does not destroy the earlier copies, so they stay in the scene.
    EXPECT_EQ(pools->PoolRootObject()->childCount(), 3);
    EXPECT_EQ(first->availableCount(), 2);  // the old pool object is still usable
}

struct IconRequest {
    int uses = 0;
    // Set by the release action and cleared by the get action, so it shows which of the two ran
    // last on this object.
    bool idle = false;
};

TEST_F(PoolTest, TypedPoolRunsItsActionsAndRefusesIdleObjects)
{
    LogCapture log;
    int released = 0;
    int taken = 0;
    // The first action runs when an object is taken, the second when it is put back. The 2 is the
    // number of objects made at once, and each passes through the release action, so `released` is
    // already 2 before the first Get.
    ObjectPool<IconRequest>* pool = pools->CreatePool<IconRequest>(
        [&](IconRequest* r) {
            ++taken;
            r->idle = false;
        },
        [&](IconRequest* r) {
            ++released;
            r->idle = true;
        },
        2);
    EXPECT_EQ(pools->GetPool<IconRequest>(), pool);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(pool->countAll(), 2);
    EXPECT_EQ(pool->countActive(), 0);

    IconRequest* a = pools->Get<IconRequest>();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->idle);
    EXPECT_EQ(pool->countActive(), 1);
    IconRequest* b = pools->Get<IconRequest>();
    EXPECT_NE(b, a);
    // Both objects are out and growing is off, so this Get fails with null and one error. It does
    // not run the get action, which matters for the final count of `taken`.
    EXPECT_EQ(pools->Get<IconRequest>(), nullptr);
    ASSERT_EQ(log.errors.size(), 1u);
    // rfind with start position 0 can match at the very beginning alone, so this is a starts-with
    // test. The type name is searched for separately, without fixing how it is written out.
    EXPECT_EQ(log.errors[0].rfind("The Pool is Empty.Can't Get. ", 0), 0u);
    EXPECT_NE(log.errors[0].find("IconRequest"), std::string::npos);

    log.Clear();
    EXPECT_TRUE(pool->Release(a));
    EXPECT_TRUE(pool->Release(b));
    // Releasing `a` again (not on top of the stack) must still be refused.
    EXPECT_FALSE(pool->Release(a));
    EXPECT_EQ(log.errors,
              (std::vector<std::string>{"Internal error. Trying to destroy object that is already released to pool."}));
    IconRequest stranger;
    // An object that did not come from this pool is refused as well, and the release action is not
    // run on it.
    EXPECT_FALSE(pool->Release(&stranger));
    EXPECT_EQ(pool->countInactive(), 2);
    // Two runs while the pool was filled plus two accepted releases. The refused ones add nothing.
    EXPECT_EQ(released, 4);

    // A pool that grows instead of failing.
    pool->SetGrowWhenEmpty(true);
    // The first two calls use up the idle objects and the third makes a new one, so countAll goes
    // from 2 to 3. `taken` ends at 2 + 3 = 5.
    EXPECT_NE(pool->Get(), nullptr);
    EXPECT_NE(pool->Get(), nullptr);
    EXPECT_NE(pool->Get(), nullptr);
    EXPECT_EQ(pool->countAll(), 3);
    EXPECT_EQ(taken, 5);
}

class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Runtime::Reset();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("services_res_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Config");
        std::ofstream(dir / "Config" / "Hello.txt") << "hello world";
        engine::ResourceFolder::SetRoot(dir);
        // Drops assets loaded by earlier tests, so that loads here read from the new root.
        engine::Resources::ClearCache();
    }
    void TearDown() override
    {
        engine::Runtime::Reset();
        engine::Resources::ClearCache();
        // The resource root is shared by the whole process. It goes back to the project's
        // resources before the temporary folder is deleted, so later tests do not look in a folder
        // that is gone.
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(ResourceManagerTest, LoadsByPathAtOnceAndOverFrames)
{
    engine::HeadlessHost host;
    ResourceManager* rm = ResourceManager::Instance();
    auto text = rm->LoadResource<engine::TextAsset>("Config/Hello");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "hello world");
    EXPECT_EQ(rm->LoadResource<engine::TextAsset>("Config/Missing"), nullptr);

    engine::Resources::ClearCache();  // so the typed load below has to wait for a frame
    bool missingAnswered = false;
    // Starts as a valid asset, so finding null at the end proves that the callback delivered null
    // for the missing path.
    std::shared_ptr<engine::Asset> missingAsset = text;
    rm->AsyncLoadResource("Config/Missing", [&](std::shared_ptr<engine::Asset> a) {
        missingAnswered = true;
        missingAsset = a;
    });
    EXPECT_FALSE(missingAnswered);  // never inside the call
    std::shared_ptr<engine::TextAsset> typed;
    rm->AsyncLoadResource<engine::TextAsset>("Config/Hello", [&](std::shared_ptr<engine::TextAsset> a) { typed = a; });
    EXPECT_EQ(typed, nullptr);
    // The callbacks arrive while the host runs frames, so both requests need this loop to finish.
    EXPECT_TRUE(host.RunUntil([&] { return missingAnswered && typed; }, 10));
    EXPECT_EQ(missingAsset, nullptr);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->text(), "hello world");
}

}  // namespace
