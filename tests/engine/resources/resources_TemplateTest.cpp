/*
 * Builds objects from template files and checks the result: references, order of waking,
 * placement, nesting, error reports and the cloning of live objects. The path is the same in most
 * tests: Resources::Load gives the template, Instantiate turns it into objects, and the fields of
 * TestProbe show what was filled in. A file with a broken shape is refused by the load, while bad
 * content is found only by Instantiate. The awake log and the errors list carry over from step to
 * step within a test, so some tests clear them before the part they measure.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "ResourceTestSupport.h"
#include "engine/core/ObjectRegistry.h"
#include "engine/core/Transform.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"

using namespace engine;
using restest::TestProbe;

namespace {

// Compares each component with a tolerance of 0.0001, because poses go through quaternions and
// parent transforms and pick up rounding. For example 11.00005 matches 11, but 11.001 does not.
bool Near(const glm::vec3& a, const glm::vec3& b)
{
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

class TemplateTest : public restest::WorldTest {};

TEST_F(TemplateTest, ReferencesResolveInsideEachInstanceAndAssetsLoad)
{
    auto tpl = Resources::Load<Template>("Templates/Gun");
    ASSERT_TRUE(tpl);
    GameObject* a = Instantiate(*tpl);
    GameObject* b = Instantiate(*tpl);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Gun(Clone)");
    EXPECT_EQ(a->tag(), "Weapon");
    EXPECT_EQ(a->layer(), 5);

    // Two instances of one template are checked with the same expectations, each against its own
    // children, so a reference that led into the template or the other instance would fail.
    for (GameObject* go : {a, b}) {
        auto* probe = go->GetComponent<TestProbe>();
        ASSERT_TRUE(probe);
        EXPECT_FLOAT_EQ(probe->speed, 2.5f);
        Transform* muzzle = go->transform()->Find("Body/muzzleFX");
        ASSERT_TRUE(muzzle);
        EXPECT_EQ(probe->target.Get(), muzzle->gameObject());  // object reference into this instance
        GameObject* body = go->transform()->Find("Body")->gameObject();
        EXPECT_EQ(probe->peer.Get(), body->GetComponent<TestProbe>());  // component reference
        EXPECT_EQ(body->GetComponent<TestProbe>()->peer.Get(), probe);  // and back up to the root
        EXPECT_FALSE(muzzle->gameObject()->activeSelf());
    }
    EXPECT_NE(a->GetComponent<TestProbe>()->target.Get(), b->GetComponent<TestProbe>()->target.Get());

    auto* probe = a->GetComponent<TestProbe>();
    ASSERT_TRUE(probe->text);
    // The asset field goes through the same cache as Resources::Load, so both give the very same
    // object as long as something holds it.
    EXPECT_EQ(probe->text.get(), Resources::Load<TextAsset>("Config/Sample").get());
}

TEST_F(TemplateTest, EveryAwakeSeesTheFieldsOfTheWholeTemplate)
{
    auto tpl = Resources::Load<Template>("Templates/Gun");
    ASSERT_TRUE(tpl);
    GameObject* gun = Instantiate(*tpl);
    ASSERT_TRUE(gun);
    // The root wakes first, in hierarchy order, and already sees the child's label: fields of every
    // object are read before any Awake. The inactive muzzle object has not woken.
    EXPECT_EQ(TestProbe::AwakeLog(), (std::vector<std::string>{"gun peer=body target=muzzleFX", "body peer=gun target=-"}));
    // The Awake that was held back runs inside SetActive, with no frame in between: the log goes
    // from two entries to three at once.
    gun->transform()->Find("Body/muzzleFX")->gameObject()->SetActive(true);
    ASSERT_EQ(TestProbe::AwakeLog().size(), 3u);
    EXPECT_EQ(TestProbe::AwakeLog()[2], "fx peer=- target=-");
}

TEST_F(TemplateTest, PlacementUnderAParentOrAtAPose)
{
    auto tpl = Resources::Load<Template>("Templates/Gun");
    ASSERT_TRUE(tpl);
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({10, 0, 0});

    // Local: the template's pose is taken relative to the parent.
    GameObject* local = Instantiate(*tpl, holder->transform(), false);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->transform()->parent(), holder->transform());
    EXPECT_TRUE(Near(local->transform()->localPosition(), {1, 2, 3}));
    // The holder has no rotation or scale of its own, so the world position is a plain sum: 10 + 1
    // = 11 on x, with y and z unchanged.
    EXPECT_TRUE(Near(local->transform()->position(), {11, 2, 3}));
    EXPECT_TRUE(Near(local->transform()->localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(Near(local->transform()->localScale(), {2, 2, 2}));

    // World: the template's pose stays the world pose.
    GameObject* world = Instantiate(*tpl, holder->transform(), true);
    ASSERT_TRUE(world);
    EXPECT_EQ(world->transform()->parent(), holder->transform());
    // Under a holder at x = 10, staying at world x = 1 means that the local x has become -9.
    EXPECT_TRUE(Near(world->transform()->position(), {1, 2, 3}));

    // At a position and rotation.
    glm::quat rot = Transform::EulerToQuat({0, 180, 0});
    GameObject* posed = Instantiate(*tpl, glm::vec3(0, 0, 15), rot, holder->transform());
    ASSERT_TRUE(posed);
    // The given position is a world position even with a parent; taken as local it would come out
    // as {10, 0, 15}.
    EXPECT_TRUE(Near(posed->transform()->position(), {0, 0, 15}));
    // Forward is +z without rotation, so half a turn about y makes it -z.
    EXPECT_TRUE(Near(posed->transform()->forward(), {0, 0, -1}));

    // Without a parent the instance is a root of the active scene.
    GameObject* root = Instantiate(*tpl);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->transform()->parent(), nullptr);
    EXPECT_EQ(root->scene(), SceneManager::GetActiveScene());
}

TEST_F(TemplateTest, NestedTemplateTakesOverridesAndCanBeReferenced)
{
    auto tpl = Resources::Load<Template>("Templates/Holder");
    ASSERT_TRUE(tpl);
    GameObject* holder = Instantiate(*tpl);
    ASSERT_TRUE(holder);
    Transform* inner = holder->transform()->Find("Inner");
    ASSERT_TRUE(inner);
    EXPECT_TRUE(Near(inner->localPosition(), {0, 0, 5}));  // overridden
    EXPECT_TRUE(Near(inner->localScale(), {2, 2, 2}));     // from the nested template
    EXPECT_EQ(inner->gameObject()->layer(), 0);            // overridden
    EXPECT_EQ(inner->gameObject()->tag(), "Weapon");       // from the nested template
    ASSERT_TRUE(inner->Find("Body/muzzleFX"));
    auto* probe = holder->GetComponent<TestProbe>();
    // An object in the outer file can refer to the root of the nested template and to a component
    // on that root, although both are defined in the other file.
    EXPECT_EQ(probe->target.Get(), inner->gameObject());
    EXPECT_EQ(probe->peer.Get(), inner->gameObject()->GetComponent<TestProbe>());
    // The nested template's own references stay inside it.
    EXPECT_EQ(inner->gameObject()->GetComponent<TestProbe>()->target.Get(), inner->Find("Body/muzzleFX")->gameObject());
}

TEST_F(TemplateTest, BadTemplatesAreReportedWithFileAndObjectPathAndLeaveNothing)
{
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"Bad/unknown_type", "Bad/unknown_type.prefab.json: Root/Child: unknown component type 'NoSuchType'"},
        {"Bad/unknown_field", "Bad/unknown_field.prefab.json: Root/Child [TestProbe]: unknown field 'sped'"},
        {"Bad/bad_ref", "Bad/bad_ref.prefab.json: Root/Child [TestProbe].target: unresolved reference 99"},
        {"Bad/bad_value", "Bad/bad_value.prefab.json: Root [TestProbe].speed: expected a number"},
        {"Bad/missing_asset", "Bad/missing_asset.prefab.json: Root [TestProbe].text: missing asset \"Config/Nope\""},
        {"Bad/self_nest", "Bad/self_nest.prefab.json: Root/Again: template 'Bad/self_nest' contains itself"},
        {"Bad/unknown_layer", "Bad/unknown_layer.prefab.json: Root/Child: unknown layer \"NoSuchLayer\""},
    };
    // The messages share one form: file, object path, then component and field where they apply,
    // then the reason. They are compared as whole strings, so a change of wording has to be made
    // here too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Cleared for each case so that errors[0] is the first message from this template and not
        // one from the case before.
        errors.clear();
        auto tpl = Resources::Load<Template>(c.path);
        ASSERT_TRUE(tpl);  // the shape is fine; the content is checked when instantiated
        // Counted after the load and just before Instantiate. Any object left over from the
        // half-built tree would make the second count higher.
        size_t live = ObjectRegistry::liveCount();
        EXPECT_EQ(Instantiate(*tpl), nullptr);
        EXPECT_EQ(ObjectRegistry::liveCount(), live);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], c.error);
    }
    // Covers all the cases above: an instance that fails must be dropped before any of its objects
    // wakes.
    EXPECT_TRUE(TestProbe::AwakeLog().empty());

    // An id used twice is found while the file is read, so there is no template at all and the
    // message is in lastError, not in the errors list.
    EXPECT_FALSE(Resources::Load<Template>("Bad/duplicate_id"));
    EXPECT_EQ(Resources::lastError(), "Bad/duplicate_id.prefab.json: Root/Child: id 1 is used twice in the file");
}

TEST_F(TemplateTest, CloneOfALiveObjectPointsIntoTheClone)
{
    auto tpl = Resources::Load<Template>("Templates/Gun");
    ASSERT_TRUE(tpl);
    GameObject* outside = GameObject::Create("Outside");
    GameObject* original = Instantiate(*tpl);
    ASSERT_TRUE(original);
    auto* body = original->transform()->Find("Body")->gameObject()->GetComponent<TestProbe>();
    // These changes are made on the live object after it was built, so a clone made from the
    // template instead of from the object would miss them.
    body->target = Ref<GameObject>(outside);
    body->speed = 7.0f;
    original->transform()->SetLocalPosition({4, 5, 6});
    // Drops the entries written when the original woke, so the count at the end is that of the
    // clone alone.
    TestProbe::AwakeLog().clear();

    GameObject* clone = Instantiate(*original);
    ASSERT_TRUE(clone);
    // The suffix is added to the name of the live object, which already ends in (Clone) from its
    // own instantiation.
    EXPECT_EQ(clone->name(), "Gun(Clone)(Clone)");
    EXPECT_TRUE(Near(clone->transform()->localPosition(), {4, 5, 6}));
    auto* cloneRoot = clone->GetComponent<TestProbe>();
    auto* cloneBody = clone->transform()->Find("Body")->gameObject()->GetComponent<TestProbe>();
    ASSERT_TRUE(cloneRoot && cloneBody);
    EXPECT_NE(cloneRoot, original->GetComponent<TestProbe>());
    EXPECT_EQ(cloneRoot->target.Get(), clone->transform()->Find("Body/muzzleFX")->gameObject());
    EXPECT_EQ(cloneRoot->peer.Get(), cloneBody);
    EXPECT_EQ(cloneBody->peer.Get(), cloneRoot);
    EXPECT_EQ(cloneBody->target.Get(), outside);  // a reference out of the subtree keeps its target
    EXPECT_FLOAT_EQ(cloneBody->speed, 7.0f);
    // Assets are shared between original and clone, not copied.
    EXPECT_EQ(cloneRoot->text.get(), original->GetComponent<TestProbe>()->text.get());
    EXPECT_FALSE(clone->transform()->Find("Body/muzzleFX")->gameObject()->activeSelf());
    // The root and Body wake; muzzleFX was inactive in the original, stays so in the clone and
    // does not wake.
    EXPECT_EQ(TestProbe::AwakeLog().size(), 2u);
}

}  // namespace
