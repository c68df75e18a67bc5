/*
 * Registers a small class family by hand and checks that it can be created, read, written and
 * called by name. The fixture describes Mode, BaseGun and Rifle to the registry, and the tests
 * then work through TypeInfo, FieldInfo and Invoke instead of the C++ members. Field values travel
 * between JSON and components through a FieldContext, which FakeFile stands in for by resolving
 * object ids, loading assets and collecting errors. Method calls leave a line in the calls log, so
 * their order and arguments can be compared.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/reflect/Reflect.h"

using namespace engine;

namespace {

enum class Mode { Level = 0, Gold = 1, Challenge = 2 };

// A type of its own, so that LoadAsset can check that the field asks for the right kind of asset.
class TextAssetStub : public Asset {};

class BaseGun : public Behaviour {
public:
    int ammo = 0;
    // Shared by the methods of BaseGun and Rifle, which lets one list show the order of calls
    // across both types.
    std::vector<std::string> calls;
    void Reload() { calls.push_back("Reload"); }
    // Takes the raw argument list and converts it itself, unlike Rifle's methods, whose typed
    // parameters are filled in by the registry.
    void OnHit(const Args& a) { calls.push_back("OnHit " + std::to_string(ArgInt(a, 0))); }
};

// Has one field for each kind of value the reflection must convert, from plain numbers to object
// references and assets.
class Rifle : public BaseGun {
public:
    static constexpr uint32_t kHooks = Hook::Update;
    float speed = 1.5f;
    double spread = 0.25;
    bool automatic = false;
    uint32_t id = 0;
    int64_t big = 0;
    std::string label;
    Mode mode = Mode::Level;
    glm::vec3 offset{0};
    glm::vec2 size{0};
    // The glm constructor takes w first, so this is the identity rotation.
    glm::quat turn{1, 0, 0, 0};
    std::vector<int> levels;
    Ref<GameObject> target;
    Ref<BaseGun> partner;
    std::shared_ptr<TextAssetStub> sheet;
    // Logs ten times the power as a whole number, so 0.5 gives "Fire 5" and a missing argument
    // gives "Fire 0".
    void Fire(float power) { calls.push_back("Fire " + std::to_string(static_cast<int>(power * 10))); }
    void Name(std::string s) { calls.push_back("Name " + s); }
    void Aim(GameObject* g) { calls.push_back("Aim " + (g ? g->name() : std::string("none"))); }
    void Update() override {}
};

// A file with two objects: ids 1 and 2.
class FakeFile : public FieldContext {
public:
    std::map<int64_t, GameObject*> objects;
    std::vector<std::string> errors;
    GameObject* ResolveObject(int64_t id) override
    {
        auto it = objects.find(id);
        return it == objects.end() ? nullptr : it->second;
    }
    int64_t IdOf(const GameObject* g) override
    {
        // Searches by value because the map is keyed by id. An object that isn't in the file gives
        // -1.
        for (auto& [id, o] : objects)
            if (o == g) return id;
        return -1;
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index type) override
    {
        // Both the path and the requested type must match. Null is how a missing asset is
        // signalled to the field reader.
        if (path != "Config/Sheet" || type != std::type_index(typeid(TextAssetStub))) return nullptr;
        auto a = std::make_shared<TextAssetStub>();
        // The path has to be kept on the asset, since it is what the field writes back as its JSON
        // value.
        a->SetPath(std::string(path));
        return a;
    }
    void ReportError(std::string m) override { errors.push_back(std::move(m)); }
};

class ReflectTest : public ::testing::Test {
protected:
    // Registers from the base outwards: the core types and the enum first, then BaseGun, then
    // Rifle, which names BaseGun as its base.
    void SetUp() override
    {
        Runtime::Reset();
        RegisterCoreTypes();
        ReflectEnum<Mode>("Mode", {{"Level", Mode::Level}, {"Gold", Mode::Gold}, {"Challenge", Mode::Challenge}});
        Reflect<BaseGun>("BaseGun")
            .Base<Behaviour>()
            .Field("ammo", &BaseGun::ammo)
            .Method("Reload", &BaseGun::Reload)
            .Method("OnHit", &BaseGun::OnHit);
        Reflect<Rifle>("Rifle")
            .Base<BaseGun>()
            .Field("speed", &Rifle::speed)
            .Field("spread", &Rifle::spread)
            .Field("automatic", &Rifle::automatic)
            .Field("id", &Rifle::id)
            .Field("big", &Rifle::big)
            .Field("label", &Rifle::label)
            .Field("mode", &Rifle::mode)
            .Field("offset", &Rifle::offset)
            .Field("size", &Rifle::size)
            .Field("turn", &Rifle::turn)
            .Field("levels", &Rifle::levels)
            .Field("target", &Rifle::target)
            .Field("partner", &Rifle::partner)
            .Field("sheet", &Rifle::sheet)
            .Method("Fire", &Rifle::Fire)
            .Method("Name", &Rifle::Name)
            .Method("Aim", &Rifle::Aim);
    }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(ReflectTest, FactoriesAndTypeChain)
{
    const TypeInfo* rifle = TypeRegistry::Find("Rifle");
    ASSERT_NE(rifle, nullptr);
    // Lookup by name and by C++ type must lead to the same record, because type identity is
    // compared by pointer below.
    EXPECT_EQ(rifle, TypeRegistry::Find<Rifle>());
    EXPECT_TRUE(rifle->IsA("BaseGun"));
    EXPECT_TRUE(rifle->IsA("Behaviour"));
    EXPECT_FALSE(rifle->IsA("Transform"));
    EXPECT_EQ(rifle->hooks, Hook::Update);
    EXPECT_EQ(TypeRegistry::Find("Nope"), nullptr);
    auto* go = GameObject::Create("g");
    Component* c = go->AddComponent("Rifle");
    ASSERT_NE(dynamic_cast<Rifle*>(c), nullptr);
    EXPECT_EQ(c->typeInfo(), rifle);
    EXPECT_EQ(go->GetComponent("BaseGun"), c) << "lookup by a base type name";
    EXPECT_EQ(go->AddComponent("Transform"), nullptr) << "the Transform is not added by name";
    EXPECT_EQ(go->AddComponent("Nope"), nullptr);
    // All fields, base first.
    auto fields = rifle->AllFields();
    ASSERT_FALSE(fields.empty());
    // ammo belongs to BaseGun and Rifle's own fields come after it, so finding it in front proves
    // the order.
    EXPECT_EQ(fields.front()->name, "ammo");
}

TEST_F(ReflectTest, FieldsRoundTripThroughJson)
{
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    // Added before the fields are read, because the partner reference can only resolve to a
    // component that already exists on object 2.
    auto* partner = b->AddComponent<BaseGun>();
    FakeFile file;
    file.objects = {{1, a}, {2, b}};
    auto* src = a->AddComponent<Rifle>();
    // Values are picked to catch narrowing: 4000000000 doesn't fit a signed 32-bit integer and
    // -9000000000 needs 64 bits. offset is given as an array and size as an object, so both vector
    // forms are read.
    Json in = Json::parse(R"({
        "ammo": 30, "speed": 2.5, "spread": 0.125, "automatic": true, "id": 4000000000,
        "big": -9000000000, "label": "枪", "mode": "Challenge", "offset": [1, 2, 3],
        "size": {"x": 4, "y": 5}, "turn": [0, 0.7071068, 0, 0.7071068], "levels": [1, 2, 3],
        "target": {"ref": 2}, "partner": {"ref": 2, "component": "BaseGun"},
        "sheet": {"asset": "Config/Sheet"}
    })");
    for (const FieldInfo* f : src->typeInfo()->AllFields()) {
        if (in.contains(f->name)) {
            EXPECT_TRUE(f->read(src, in[f->name], file)) << f->name;
        }
    }
    EXPECT_TRUE(file.errors.empty());
    EXPECT_EQ(src->ammo, 30);
    EXPECT_EQ(src->id, 4000000000u);
    EXPECT_EQ(src->big, -9000000000LL);
    EXPECT_EQ(src->mode, Mode::Challenge);
    EXPECT_EQ(src->size, glm::vec2(4, 5));
    EXPECT_EQ(src->target.Get(), b);
    EXPECT_EQ(src->partner.Get(), partner);
    ASSERT_NE(src->sheet, nullptr);
    EXPECT_EQ(src->sheet->path(), "Config/Sheet");

    Json out = Json::object();
    // Writes through the same context that resolved the ids, so references turn back into the
    // numbers they came from.
    for (const FieldInfo* f : src->typeInfo()->AllFields()) out[f->name] = f->write(src, file);
    EXPECT_EQ(out["mode"], "Challenge");
    EXPECT_EQ(out["partner"], Json::parse(R"({"ref": 2, "component": "BaseGun"})"));
    EXPECT_EQ(out["sheet"], Json::parse(R"({"asset": "Config/Sheet"})"));

    // Reading the written JSON into a fresh component gives the same values.
    auto* copy = GameObject::Create("c")->AddComponent<Rifle>();
    for (const FieldInfo* f : copy->typeInfo()->AllFields()) EXPECT_TRUE(f->read(copy, out[f->name], file)) << f->name;
    Json again = Json::object();
    for (const FieldInfo* f : copy->typeInfo()->AllFields()) again[f->name] = f->write(copy, file);
    // Comparing the JSON covers the fields that have no check of their own above, such as label,
    // turn and levels.
    EXPECT_EQ(again, out);
}

TEST_F(ReflectTest, BadFieldValuesAreReportedAndLeaveTheField)
{
    auto* r = GameObject::Create("a")->AddComponent<Rifle>();
    FakeFile file;
    // Each row fails for a different reason: an unknown enum name, a negative unsigned, text for a
    // number, a vector that is too short, an unknown id, an object without the component, a
    // missing asset and a list with one bad element.
    struct Case {
        const char* field;
        const char* json;
    } cases[] = {
        {"mode", R"("Nope")"},
        {"id", "-1"},
        {"ammo", R"("x")"},
        {"offset", "[1, 2]"},
        {"target", R"({"ref": 9})"},
        {"partner", R"({"ref": 1})"},
        {"sheet", R"({"asset": "Missing"})"},
        {"levels", R"([1, "a"])"},
    };
    // Object 1 exists but has no BaseGun, so the partner row fails on the component and not on the
    // id.
    file.objects = {{1, GameObject::Create("empty")}};
    for (const auto& c : cases) {
        const FieldInfo* f = r->typeInfo()->FindField(c.field);
        ASSERT_NE(f, nullptr) << c.field;
        // Taken anew for each row, so an error from an earlier row can't stand in for a missing
        // one.
        size_t before = file.errors.size();
        EXPECT_FALSE(f->read(r, Json::parse(c.json), file)) << c.field;
        EXPECT_GT(file.errors.size(), before) << c.field;
    }
    EXPECT_EQ(r->mode, Mode::Level);
    EXPECT_EQ(r->id, 0u);
    // The first element of the list was valid; it must not be kept when a later one fails.
    EXPECT_TRUE(r->levels.empty());
}

TEST_F(ReflectTest, EnumNamesBothWays)
{
    EXPECT_EQ(EnumToString(Mode::Gold), "Gold");
    // A value without a name is written as its number, and reading accepts digits as well, as "1"
    // shows below.
    EXPECT_EQ(EnumToString(static_cast<Mode>(7)), "7");
    Mode m = Mode::Level;
    EXPECT_TRUE(EnumFromString("Challenge", m));
    EXPECT_EQ(m, Mode::Challenge);
    EXPECT_TRUE(EnumFromString("1", m));
    EXPECT_EQ(m, Mode::Gold);
    EXPECT_FALSE(EnumFromString("gold", m)) << "names are case-sensitive";
    // A failed lookup leaves the output as it was, so m still holds Gold from the call before.
    EXPECT_EQ(m, Mode::Gold);
    ASSERT_NE(EnumRegistry::Find("Mode"), nullptr);
    EXPECT_EQ(EnumRegistry::Find("Mode")->members.size(), 3u);
}

TEST_F(ReflectTest, MethodsByNameIncludingBaseTypes)
{
    auto* target = GameObject::Create("target");
    auto* r = GameObject::Create("a")->AddComponent<Rifle>();
    EXPECT_TRUE(TypeRegistry::Invoke(r, "Reload"));
    EXPECT_TRUE(TypeRegistry::Invoke(r, "OnHit", {Value(3)}));
    EXPECT_TRUE(TypeRegistry::Invoke(r, "Fire", {Value(0.5)}));
    EXPECT_TRUE(TypeRegistry::Invoke(r, "Name", {Value("x")}));
    EXPECT_TRUE(TypeRegistry::Invoke(r, "Aim", {Value(target)}));
    // Missing arguments don't make the call fail: the object parameter becomes null and the number
    // becomes 0, as the log below shows.
    EXPECT_TRUE(TypeRegistry::Invoke(r, "Aim", {}));
    EXPECT_TRUE(TypeRegistry::Invoke(r, "Fire", {}));
    EXPECT_FALSE(TypeRegistry::Invoke(r, "Missing"));
    EXPECT_EQ(r->calls,
              (std::vector<std::string>{"Reload", "OnHit 3", "Fire 5", "Name x", "Aim target", "Aim none", "Fire 0"}));
}

// Deliberately not registered, so its type has to be found through its base class.
class UnregisteredRifle : public Rifle {};

TEST_F(ReflectTest, UnregisteredSubclassUsesNearestRegisteredType)
{
    auto* u = GameObject::Create("u")->AddComponent<UnregisteredRifle>();
    ASSERT_NE(u->typeInfo(), nullptr);
    EXPECT_EQ(u->typeInfo()->name, "Rifle");
    EXPECT_EQ(u->hooks(), Hook::Update) << "kHooks inherited from Rifle";
}

// Steps game time by 0.1 per frame and checks when a delayed and a repeating call take place.
TEST_F(ReflectTest, InvokeCallsAMethodLaterInGameTime)
{
    auto* r = GameObject::Create("a")->AddComponent<Rifle>();
    r->Invoke("Reload", 0.25f);
    r->InvokeRepeating("Fire", 0.1f, 0.1f);
    EXPECT_TRUE(r->IsInvoking("Reload"));
    for (int i = 0; i < 2; ++i) Runtime::Frame(0.1);
    // Asks for at least one call instead of an exact count, because 0.1f is slightly larger than
    // 0.1 and the first call may fall on the second frame.
    EXPECT_TRUE(r->calls.size() >= 1 && r->calls[0] == "Fire 0");
    EXPECT_EQ(std::count(r->calls.begin(), r->calls.end(), "Reload"), 0);
    // Reload is due at 0.25: after two frames the time is 0.2, and this third frame passes it at
    // 0.3.
    Runtime::Frame(0.1);
    EXPECT_EQ(std::count(r->calls.begin(), r->calls.end(), "Reload"), 1);
    r->CancelInvoke("Fire");
    // Counted after the cancel. Reload has already run its single time, so another frame must add
    // nothing to the log.
    size_t n = r->calls.size();
    Runtime::Frame(0.1);
    EXPECT_EQ(r->calls.size(), n);
    EXPECT_FALSE(r->IsInvoking());
}

}  // namespace
