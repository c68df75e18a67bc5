/*
 * Checks the spatial side of engine objects: angle conventions, reparenting, point and direction
 * mapping, turning, child order and path lookup, and the matrix products behind them. Objects come
 * from GameObject::Create and live in shared runtime state, which the fixture resets before and
 * after its tests, while the matrix test at the end resets it itself. Expected vectors are worked
 * out by hand and compared within a tolerance. The matrix test instead compares with glm's full
 * products bit for bit in value, over seeded random transforms and then through a parent and
 * child.
 */
#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

// Compares component by component, so a failure shows which axis is off. Failures are reported at
// the lines in here, which is why the loops below add a SCOPED_TRACE naming their case.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Objects created by a test are not deleted one by one; the reset on both sides drops them, so
// names such as "p" or "a" can be used again in the next test.
class TransformTest : public ::testing::Test {
protected:
    void SetUp() override { Runtime::Reset(); }
    void TearDown() override { Runtime::Reset(); }
};

TEST_F(TransformTest, EulerConventionAxes)
{
    // Left-handed, +Z forward: yaw 90 faces +X; pitch 90 (about X) looks down; Z applied first.
    struct Case {
        // Directions are world directions of an unparented object. The last row tells the order of
        // the axes apart: pitch sends +Y to +Z and yaw then sends +Z to +X, so up ends at (1, 0,
        // 0). With yaw first, forward would go to +X and the pitch about X would leave it there.
        glm::vec3 euler, forward, up;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
        // Z then X then Y: roll first, then pitch down, then yaw to +X.
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        auto* go = GameObject::Create();
        go->transform()->SetEulerAngles(c.euler);
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectVec(go->transform()->forward(), c.forward);
        ExpectVec(go->transform()->up(), c.up);
    }
}

TEST_F(TransformTest, EulerRoundTripsInRange)
{
    // Every pitch here is below 90 or above 270. Outside that range a second set of angles
    // describes the same rotation, and the numbers would not have to come back as they went in.
    const glm::vec3 cases[] = {{10, 20, 30}, {350, 45, 5}, {0, 270, 0}, {80, 190, 300}, {45, 0, 359}};
    for (const auto& e : cases) {
        glm::vec3 back = Transform::QuatToEuler(Transform::EulerToQuat(e));
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectVec(back, e, 2e-3f);
    }
    // Negative input comes back in [0, 360).
    ExpectVec(Transform::QuatToEuler(Transform::EulerToQuat({-10, -90, 0})), {350, 270, 0}, 2e-3f);
    // Gimbal lock keeps the same rotation even if the angles differ.
    glm::quat q = Transform::EulerToQuat({90, 30, 20});
    // At pitch 90 yaw and roll turn about the same line, so only their difference counts: yaw 30
    // with roll 20 is the same rotation as yaw 10 with roll 0. The test therefore compares
    // rotations, and takes the absolute dot product because q and -q are the same rotation.
    glm::quat q2 = Transform::EulerToQuat(Transform::QuatToEuler(q));
    EXPECT_NEAR(std::abs(glm::dot(q, q2)), 1.0f, 1e-4f);
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose)
{
    auto* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});

    auto* a = GameObject::Create("a");
    a->transform()->SetPosition({10, 0, 4});
    // With true the world pose stays and the local one is recomputed against the parent, which is
    // moved, turned and scaled so that each part of the conversion shows in the numbers.
    ASSERT_TRUE(a->transform()->SetParent(parent->transform(), true));
    ExpectVec(a->transform()->position(), {10, 0, 4});
    ExpectVec(a->transform()->localPosition(), {-2, 0, 0});  // 4 along world Z = local -X, halved
    ExpectVec(a->transform()->lossyScale(), {1, 1, 1});
    // The world scale of 1 is kept under a parent scaled by 2, so the local scale becomes 1 / 2.
    ExpectVec(a->transform()->localScale(), {0.5f, 0.5f, 0.5f});

    auto* b = GameObject::Create("b");
    b->transform()->SetPosition({1, 0, 0});
    ASSERT_TRUE(b->transform()->SetParent(parent->transform(), false));
    ExpectVec(b->transform()->localPosition(), {1, 0, 0});
    // With false the local pose stays and the world pose follows: (1, 0, 0) is scaled to (2, 0,
    // 0), yaw 90 turns it to (0, 0, -2), and the parent's (10, 0, 0) is added.
    ExpectVec(b->transform()->position(), {10, 0, -2});

    // Back to root keeping the world pose.
    ASSERT_TRUE(b->transform()->SetParent(nullptr, true));
    ExpectVec(b->transform()->position(), {10, 0, -2});
    EXPECT_EQ(b->transform()->parent(), nullptr);
    // An object that returns to the top level goes to the end of the scene's list of roots.
    EXPECT_EQ(b->scene()->roots().back(), b);

    // A parent inside the own subtree is refused.
    EXPECT_FALSE(parent->transform()->SetParent(a->transform()));
    EXPECT_EQ(parent->transform()->parent(), nullptr);
}

TEST_F(TransformTest, TransformPointAndInverse)
{
    auto* p = GameObject::Create("p");
    p->transform()->SetPosition({1, 2, 3});
    p->transform()->SetEulerAngles({0, 90, 0});
    // The scale differs between the axes, so applying it after the rotation instead of before it
    // would give other numbers.
    p->transform()->SetLocalScale({2, 1, 1});
    auto* c = GameObject::Create("c", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    ExpectVec(p->transform()->TransformPoint({1, 0, 0}), {1, 2, 1});  // local +X (scaled 2) is world -Z
    // The child's (0, 0, 1) lies on the unscaled axis, yaw turns it to (1, 0, 0), and the parent's
    // (1, 2, 3) is added. This read also makes the child work out its world pose once before the
    // parent moves below.
    ExpectVec(c->transform()->position(), {2, 2, 3});
    const glm::vec3 pts[] = {{0, 0, 0}, {5, -3, 2}, {-1, 7, 0.5f}};
    for (auto& pt : pts) ExpectVec(p->transform()->InverseTransformPoint(p->transform()->TransformPoint(pt)), pt);
    // A direction takes no part of the parent's position: the (1, 2, 3) does not show up in the
    // result.
    ExpectVec(p->transform()->TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectVec(p->transform()->InverseTransformDirection({1, 0, 0}), {0, 0, 1});
    // Moving the parent moves the cached world pose of the child.
    p->transform()->SetPosition({0, 0, 0});
    // The child itself was not touched. A parent that failed to mark its children as changed would
    // still give the old (2, 2, 3) here.
    ExpectVec(c->transform()->position(), {1, 0, 0});
}

TEST_F(TransformTest, LookAtAndRotate)
{
    auto* go = GameObject::Create();
    go->transform()->SetPosition({0, 0, 0});
    go->transform()->LookAt(glm::vec3(10, 0, 0));
    ExpectVec(go->transform()->forward(), {1, 0, 0});
    ExpectVec(go->transform()->right(), {0, 0, -1});
    ExpectVec(go->transform()->eulerAngles(), {0, 90, 0}, 1e-3f);
    go->transform()->LookAt(glm::vec3(0, 10, 10));
    ExpectVec(go->transform()->forward(), glm::normalize(glm::vec3(0, 1, 1)));
    // Positive pitch looks down, so looking 45 degrees up is pitch -45, which reads as 315 in the
    // range [0, 360).
    ExpectVec(go->transform()->eulerAngles(), {315, 0, 0}, 1e-3f);

    auto* r = GameObject::Create();
    r->transform()->SetEulerAngles({0, 90, 0});
    // Self applies the new turn before the existing one, Space::World below applies it after. The
    // same 90 degrees about X therefore give different results from the same starting yaw.
    r->transform()->Rotate({90, 0, 0}, Space::Self);  // pitch about its own X (= world -Z)
    ExpectVec(r->transform()->forward(), {0, -1, 0});
    auto* w = GameObject::Create();
    w->transform()->SetEulerAngles({0, 90, 0});
    w->transform()->Rotate({90, 0, 0}, Space::World);  // about world X: forward +X stays
    ExpectVec(w->transform()->forward(), {1, 0, 0});
    ExpectVec(w->transform()->up(), {0, 0, 1});

    auto* orbit = GameObject::Create();
    orbit->transform()->SetPosition({1, 0, 0});
    // The object sits 1 unit from the pivot on +X, and a quarter turn about Y carries +X to -Z, as
    // yaw does in the axis table above.
    orbit->transform()->RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectVec(orbit->transform()->position(), {0, 0, -1});
}

TEST_F(TransformTest, HierarchyFindAndSiblings)
{
    auto* root = GameObject::Create("Root");
    auto* a = GameObject::Create("a", root->transform());
    auto* b = GameObject::Create("b", root->transform());
    auto* c = GameObject::Create("c", b->transform());
    c->SetActive(false);
    EXPECT_EQ(root->transform()->Find("b/c"), c->transform()) << "inactive children are found by path";
    EXPECT_EQ(root->transform()->Find("b/x"), nullptr);
    // Children keep the order of their creation, a then b, until a sibling call moves them; an
    // index past the end gives null instead of failing.
    EXPECT_EQ(root->transform()->GetChild(1), b->transform());
    EXPECT_EQ(root->transform()->GetChild(5), nullptr);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    // Moving b to the front shifts a from 0 to 1. Setting a back to index 0 restores the order a,
    // b.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    a->transform()->SetSiblingIndex(0);
    EXPECT_EQ(root->transform()->GetChild(0), a->transform());
    EXPECT_EQ(GameObject::Find("Root/b"), b);
    EXPECT_EQ(GameObject::Find("/Root/b/c"), nullptr) << "GameObject::Find skips inactive objects";
    // A single name also matches an object that is not a root, unlike the path above, which starts
    // at the root.
    EXPECT_EQ(GameObject::Find("b"), b);
    c->SetActive(true);
    EXPECT_EQ(GameObject::Find("c"), c);
    EXPECT_TRUE(c->transform()->IsChildOf(root->transform()));
}

}  // namespace

// The world matrix is built without glm's full products; callers (UI vertices, hit tests) compare
// floats exactly, so the short forms must give the very same numbers.
TEST(TransformMatrixTest, DirectProductsMatchFullProducts)
{
    // The fixed seed makes a failing index come up again on the next run with the same standard
    // library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-500.0f, 500.0f), ang(-180.0f, 180.0f), scl(0.05f, 3.0f);
    auto randomTrs = [&](glm::vec3& p, glm::quat& q, glm::vec3& s) {
        p = {pos(rng), pos(rng), pos(rng)};
        q = Transform::EulerToQuat({ang(rng), ang(rng), ang(rng)});
        // The negative Y scale adds mirrored matrices to the check, and no scale is smaller than
        // 0.05 in size, so the matrices can be inverted further down.
        s = {scl(rng), -scl(rng), scl(rng)};
    };
    // Uses exact equality on purpose, without a tolerance. A NaN differs from itself and so fails
    // the comparison, while 0 and -0 count as equal.
    auto same = [](const glm::mat4& a, const glm::mat4& b) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (!(a[c][r] == b[c][r])) return false;
        return true;
    };
    for (int i = 0; i < 500; ++i) {
        glm::vec3 p, s, p2, s2;
        glm::quat q, q2;
        randomTrs(p, q, s);
        randomTrs(p2, q2, s2);
        const glm::mat4 full = glm::translate(glm::mat4(1.0f), p) * glm::mat4_cast(q) * glm::scale(glm::mat4(1.0f), s);
        const glm::mat4 full2 = glm::translate(glm::mat4(1.0f), p2) * glm::mat4_cast(q2) * glm::scale(glm::mat4(1.0f), s2);
        ASSERT_TRUE(same(Transform::ComposeTRS(p, q, s), full)) << i;
        ASSERT_TRUE(same(Transform::AffineProduct(full, full2), full * full2)) << i;
        // An inverse need not end in an exact (0, 0, 0, 1) row; the top three rows still match.
        const glm::mat4 inv = glm::inverse(full), viaFull = inv * full2, viaAffine = Transform::AffineProduct(inv, full2);
        // glm indexes the column first, so r < 3 leaves out the bottom row of each column.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r) ASSERT_EQ(viaAffine[c][r], viaFull[c][r]) << i;
    }
    // Through the hierarchy: a child's world matrix is the parent's times its own local one.
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    parent->transform()->SetLocalPosition({3.5f, -2.25f, 10.0f});
    parent->transform()->SetLocalRotation(Transform::EulerToQuat({10, 20, 30}));
    parent->transform()->SetLocalScale({2, 0.5f, 1});
    child->transform()->SetLocalPosition({-7.0f, 1.5f, 0.25f});
    child->transform()->SetLocalRotation(Transform::EulerToQuat({-40, 5, 75}));
    // The child's scale was never set and is left out as 1. The brackets matter: float products
    // are not associative, and the comparison is exact, so the local matrix must be formed before
    // the parent's is applied.
    const glm::mat4 expected =
        parent->transform()->localToWorldMatrix() * (glm::translate(glm::mat4(1.0f), glm::vec3(-7.0f, 1.5f, 0.25f)) *
                                                     glm::mat4_cast(child->transform()->localRotation()));
    EXPECT_TRUE(same(child->transform()->localToWorldMatrix(), expected));
    // This test has no fixture, so it drops its two objects itself; otherwise they would still be
    // there for a later test.
    Runtime::Reset();
}
