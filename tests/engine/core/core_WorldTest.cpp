/*
 * Checks how objects find and call each other, and that the world runs the same way twice.
 * Messages are sent by method name, reach HitReceiver through its reflection entry and leave a
 * trace in the global gCalls, which the tests compare for both receivers and order. Other tests
 * cover lookup by path, tag, type and layer, the random ranges, and reading loosely typed
 * arguments. The last one runs a seeded simulation of moving and spawned objects with fixed frame
 * steps and compares hashes of the final state. The fixture resets the runtime first and registers
 * the types afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Value.h"
#include "engine/reflect/Reflect.h"

using namespace engine;

namespace {

// Shared by all receivers, so it holds calls in the order they happened across objects. A test
// with several sends has to clear it between them.
std::vector<std::string> gCalls;

class HitReceiver : public Behaviour {
public:
    std::string id;
    Ref<GameObject> destroyOnHit;
    void OnHit(const Args& a)
    {
        // The call is logged before anything is destroyed, since the destroyed object may own this
        // very component. A send without arguments logs -1, the default for a missing position.
        gCalls.push_back(id + ":" + std::to_string(ArgInt(a, 0, -1)));
        if (auto* g = destroyOnHit.Get()) Object::DestroyImmediate(g);
    }
};

// Has no handler and no behaviour of its own: it stands for a component that messages pass by, and
// for a type to search for.
class Plain : public Behaviour {};

class Mover : public Behaviour {
public:
    static constexpr uint32_t kHooks = Hook::Update;
    glm::vec3 velocity{0};
    void Update() override
    {
        // The step is velocity times the frame time, so the path depends on the frame lengths as
        // well as on the random numbers.
        transform()->SetPosition(transform()->position() + velocity * Time::deltaTime());
        // Three of the hundred possible values change the direction, about 3 percent of the
        // frames. The draw happens every frame, so adding or reordering movers shifts the random
        // sequence for all of them.
        if (Random::Range(0, 100) < 3) velocity = glm::vec3(Random::Range(-1.0f, 1.0f), 0, Random::Range(-1.0f, 1.0f));
    }
};

class Spawner : public Behaviour {
public:
    static constexpr uint32_t kHooks = Hook::Update;
    void Update() override
    {
        // One of ten values spawns, so about one frame in ten.
        if (Random::Range(0, 10) == 0) {
            auto* g = GameObject::Create("spawn");
            g->AddComponent<Mover>()->velocity = glm::vec3(Random::value(), 0, 0);
            // A delayed destroy: at 60 frames a second the object lives for roughly 6 to 30
            // frames, so objects come and go during the simulation.
            Object::Destroy(g, Random::Range(0.1f, 0.5f));
        }
    }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Runtime::Reset();
        RegisterCoreTypes();
        // SendMessage finds a handler by this registered name, so a method missing here would
        // never be called. The core types go first because Behaviour is named as the base.
        Reflect<HitReceiver>("HitReceiver").Base<Behaviour>().Method("OnHit", &HitReceiver::OnHit);
        Reflect<Plain>("Plain").Base<Behaviour>();
        gCalls.clear();
    }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(WorldTest, SendMessageUpwardsReachesSelfAndAncestors)
{
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    root->AddComponent<HitReceiver>()->id = "root";
    mid->AddComponent<Plain>();  // no handler: skipped silently
    leaf->AddComponent<HitReceiver>()->id = "leaf1";
    leaf->AddComponent<HitReceiver>()->id = "leaf2";
    // The sender's own components are called first, in the order they were added, and then those
    // of each ancestor up to the root.
    leaf->SendMessageUpwards("OnHit", {Value(7)});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"leaf1:7", "leaf2:7", "root:7"}));

    gCalls.clear();
    leaf->SendMessageUpwards("NoSuchMethod", {});
    // SendMessage stays on the one object: receivers sit both above and below mid, and neither is
    // called.
    mid->SendMessage("OnHit", {Value(1)});
    EXPECT_TRUE(gCalls.empty()) << "no receiver is fine";

    gCalls.clear();
    root->BroadcastMessage("OnHit");
    EXPECT_EQ(gCalls, (std::vector<std::string>{"root:-1", "leaf1:-1", "leaf2:-1"}));
}

TEST_F(WorldTest, ReceiverDestroyedMidSendIsNotCalled)
{
    auto* root = GameObject::Create("root");
    auto* leaf = GameObject::Create("leaf", root->transform());
    auto* other = GameObject::Create("other");
    other->transform()->SetParent(root->transform());
    auto* first = leaf->AddComponent<HitReceiver>();
    first->id = "leaf";
    root->AddComponent<HitReceiver>()->id = "root";
    // The leaf's handler destroys the root (and with it the leaf itself).
    first->destroyOnHit = Ref<GameObject>(root);
    // Without the destruction the log would go on with "root:1". The walk has to notice that a
    // receiver further up is gone before calling it.
    leaf->SendMessageUpwards("OnHit", {Value(1)});
    EXPECT_EQ(gCalls, (std::vector<std::string>{"leaf:1"}));
    EXPECT_EQ(GameObject::Find("root"), nullptr);
}

TEST_F(WorldTest, FindFromAnyStartsAtAnyActiveObject)
{
    auto* layer = GameObject::Create("Layer");
    auto* view = GameObject::Create("Shop", layer->transform());
    auto* close = GameObject::Create("Close", GameObject::Create("Panel", view->transform())->transform());
    // A path with slashes has to start at a root for Find, and Shop lies under Layer. FindFromAny
    // accepts any active object as the first part.
    EXPECT_EQ(GameObject::Find("Shop/Panel/Close"), nullptr) << "not a root";
    EXPECT_EQ(GameObject::FindFromAny("Shop/Panel/Close"), close);
    EXPECT_EQ(GameObject::FindFromAny("Shop"), view);
    close->SetActive(false);
    EXPECT_EQ(GameObject::FindFromAny("Shop/Panel/Close"), nullptr) << "inactive leaf";
    close->SetActive(true);
    // Close is still active itself here; it drops out because an ancestor is not.
    layer->SetActive(false);
    EXPECT_EQ(GameObject::FindFromAny("Shop/Panel/Close"), nullptr) << "inactive under its layer";
}

TEST_F(WorldTest, FindByTagTypeAndLayer)
{
    auto* a = GameObject::Create("a");
    a->SetTag("GuiCamera");
    auto* b = GameObject::Create("b", a->transform());
    b->AddComponent<Plain>();
    auto* c = GameObject::Create("c");
    c->AddComponent<Plain>();
    c->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("GuiCamera"), a);
    EXPECT_TRUE(a->CompareTag("GuiCamera"));
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    // One of the two Plain components sits on an inactive object, which is counted only when true
    // is passed.
    EXPECT_EQ(GameObject::FindObjectsOfType<Plain>().size(), 1u);
    EXPECT_EQ(GameObject::FindObjectsOfType<Plain>(true).size(), 2u);
    EXPECT_EQ(a->GetComponentInChildren<Plain>(), b->GetComponent<Plain>());
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform()) << "self included";
    EXPECT_EQ(GameObject::FindObjectOfType<Plain>(), b->GetComponent<Plain>());

    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Weapon"), -1);
    LayerMask::SetLayerName(9, "Weapon");
    EXPECT_EQ(LayerMask::NameToLayer("Weapon"), 9);
    EXPECT_EQ(LayerMask::LayerToName(9), "Weapon");
    // An unknown name adds no bit. NameToLayer gives -1 for it, which must not be used as a shift;
    // the result here is 1 + 512 = 513.
    EXPECT_EQ(LayerMask::GetMask({"Default", "Weapon", "Nope"}), (1u << 0) | (1u << 9));
    b->SetLayer(LayerMask::NameToLayer("Weapon"));
    EXPECT_EQ(b->layer(), 9);
    b->SetLayer(40);
    EXPECT_EQ(b->layer(), 9) << "out-of-range layer ignored";
    // The names are static and outlive the objects of this test, so the added "Weapon" is taken
    // out again.
    LayerMask::ResetNames();
}

TEST_F(WorldTest, RandomRangesAndSeeds)
{
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 6));
    // Seeding again restarts the sequence from its beginning, whatever was drawn in between.
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 6), first[static_cast<size_t>(i)]);

    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7) << "integer top is exclusive";
        // The possible values are 3 to 6. Seeing a 6 shows that the range is not cut one short,
        // and 2000 draws make missing it practically impossible.
        sawTop |= v == 6;
        float f = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 2.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawTop);
    // An empty range gives its lower bound back instead of failing.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
    for (int i = 0; i < 100; ++i) {
        int r = Random::Range(10, 5);  // reversed: (5, 10]
        ASSERT_GT(r, 5);
        ASSERT_LE(r, 10);
    }
}

TEST_F(WorldTest, ArgsAreTolerant)
{
    enum class Kind { A = 1, B = 2 };
    auto* go = GameObject::Create("x");
    Args a{Value(5u), Value("text"), Value(2.5f), Value(go), Value(Kind::B), Value(Decimal(12))};
    EXPECT_EQ(ArgUInt(a, 0), 5u);
    // Whole numbers convert between signed and unsigned, whereas text is not parsed as a number
    // and falls back to the default below.
    EXPECT_EQ(ArgInt(a, 0), 5);
    EXPECT_DOUBLE_EQ(ArgDouble(a, 2), 2.5);
    EXPECT_EQ(ArgString(a, 1), "text");
    EXPECT_EQ(ArgString(a, 0, "def"), "def") << "wrong kind gives the default";
    EXPECT_EQ(ArgInt(a, 1, -1), -1);
    EXPECT_EQ(ArgInt(a, 99, 3), 3) << "missing position gives the default";
    EXPECT_EQ(ArgObject<GameObject>(a, 3), go);
    EXPECT_EQ(ArgEnum(a, 4, Kind::A), Kind::B);
    EXPECT_EQ(ArgDecimal(a, 5), Decimal(12));
    EXPECT_EQ(ArgDecimal(a, 0), Decimal(5));
    Object::DestroyImmediate(go);
    // The argument list was built before the destruction and still holds its entry, so the check
    // for a live object happens on reading.
    EXPECT_EQ(ArgObject<GameObject>(a, 3), nullptr) << "a destroyed object reads as none";
}

// Hash of every object's name and position, depth first.
uint64_t StateHash()
{
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in by xor and multiplication, so the order of the bytes counts as well as
    // their values. The unsigned product may wrap, which is well defined.
    auto mix = [&](const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    GameObject::ForEachObject([&](GameObject* g) {
        mix(g->name().data(), g->name().size());
        glm::vec3 p = g->transform()->position();
        // Takes the raw bytes of the floats, so even a difference in the last bit changes the
        // hash.
        mix(&p, sizeof p);
    });
    return h;
}

// Starts from an empty world and seeds before the first draw; anything drawn earlier would shift
// the sequence.
uint64_t RunSimulation(int32_t seed)
{
    Runtime::Reset();
    Random::InitState(seed);
    GameObject::Create("spawner")->AddComponent<Spawner>();
    for (int i = 0; i < 20; ++i) {
        auto* g = GameObject::Create("m" + std::to_string(i));
        g->AddComponent<Mover>()->velocity = glm::vec3(Random::Range(-1.0f, 1.0f), 0, 1);
    }
    // 300 steps of 1/60 make 5 simulated seconds. The step is passed in, so the speed of the
    // machine has no influence.
    for (int f = 0; f < 300; ++f) Runtime::Frame(1.0 / 60.0);
    return StateHash();
}

TEST_F(WorldTest, SameSeedAndStepsGiveSameState)
{
    uint64_t a = RunSimulation(7);
    uint64_t b = RunSimulation(7);
    // The other seed shows that the hash reacts to the state at all; a constant hash would pass
    // the first comparison.
    uint64_t c = RunSimulation(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

}  // namespace
