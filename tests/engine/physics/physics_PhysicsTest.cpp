/*
 * Builds small scenes of colliders and bodies, then checks what ray casts and the fixed-step
 * simulation report about them. Tests place objects through the fixture's helpers, cast rays at
 * once or step the world first, and compare distances worked out by hand from centres and half
 * sizes. Physics, the layer names and the scene are process-wide state, so the fixture resets them
 * before each test. Ray tests run no simulation step, which means a query has to pick up transform
 * and layer changes by itself. Simulation tests use a 0.02 second step, mostly by calling
 * Physics::Simulate directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/scene/Mesh.h"

using namespace engine;

namespace {

// Shared scene helpers. They are static, so the run lambda of the state hash test can call them
// without capturing the fixture.
class PhysicsTest : public ::testing::Test {
protected:
    // Layer names and physics settings are reset here and not in TearDown, so whatever one test
    // leaves behind is cleared just before the next one starts.
    void SetUp() override
    {
        Runtime::Reset();
        LayerMask::ResetNames();
        RegisterPhysicsTypes();
        Physics::ResetSettings();
    }
    void TearDown() override { Runtime::Reset(); }

    // Makes a collider without a Rigidbody, centred on pos. The near face for a ray along +z is
    // therefore at pos.z minus half of size.z: a unit box at z = 2 is hit at 1.5.
    static GameObject* Box(const glm::vec3& pos, const glm::vec3& size = glm::vec3(1.0f), int layer = 0)
    {
        GameObject* go = GameObject::Create("box");
        go->transform()->SetPosition(pos);
        go->SetLayer(layer);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }

    // A dynamic 0.5 cube with gravity left on. Lying flat on ground whose top is y = 0, its centre
    // is at 0.25, the height the resting checks expect.
    static Rigidbody* Body(const glm::vec3& pos, float mass = 1.0f)
    {
        GameObject* go = Box(pos, glm::vec3(0.5f));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }

    // Advances the world by n steps of 0.02 seconds, so Step(150) is three seconds. It bypasses
    // Runtime::Frame, which keeps the number of physics steps exact.
    static void Step(int n)
    {
        for (int i = 0; i < n; ++i) Physics::Simulate(0.02f);
    }

    // The weapon's ordering: nearest first.
    static void SortByDistance(RaycastHit* hits, int n)
    {
        // Sorts just the n filled entries; the rest of the buffer holds no hits of this cast.
        std::sort(hits, hits + n, [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    }
};

// A closed unit cube as a triangle mesh (a ray crosses two of its triangles).
MeshCollider* CubeMesh(GameObject* go)
{
    // Vertices 0 to 3 are the face at z = -0.5 and 4 to 7 repeat the same corners at z = +0.5, so
    // adding 4 to an index gives the corner behind it.
    std::vector<glm::vec3> v = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                                {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    // Two triangles for each face, in the order -z, +z, -y, +y, -x, +x, wound so that the cross
    // product of their edges points outward. The diagonal 0-2 passes through the middle of the -z
    // face, so a ray down the centre strikes the edge shared by both triangles and must still give
    // a single hit.
    std::vector<int32_t> t = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                              3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    auto* mc = go->AddComponent<MeshCollider>();
    // Both vectors are moved from here, so neither may be read afterwards.
    mc->SetMesh(std::move(v), std::move(t));
    return mc;
}

// Lines up one collider of each kind along +z and expects a single hit for each, on the side
// facing the origin, with a normal pointing back at it.
TEST_F(PhysicsTest, RayThroughEveryKindOfColliderReportsEachOnceAtItsNearSurface)
{
    Box({0, 0, 2});
    GameObject* sphere = GameObject::Create("sphere");
    sphere->transform()->SetPosition({0, 0, 4});
    sphere->AddComponent<SphereCollider>()->SetRadius(0.5f);
    GameObject* capsule = GameObject::Create("capsule");
    capsule->transform()->SetPosition({0, 0, 6});
    auto* cap = capsule->AddComponent<CapsuleCollider>();
    cap->SetDirection(2);  // lying along the ray: 2 long
    GameObject* mesh = GameObject::Create("mesh");
    mesh->transform()->SetPosition({0, 0, 10});
    CubeMesh(mesh);
    // A body made of two parts on child objects: each part is its own hit.
    GameObject* bodyRoot = GameObject::Create("body");
    bodyRoot->transform()->SetPosition({0, 0, 13});
    bodyRoot->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* partA = GameObject::Create("partA", bodyRoot->transform());
    partA->transform()->SetLocalPosition({0, 0, 0});
    partA->AddComponent<BoxCollider>();
    GameObject* partB = GameObject::Create("partB", bodyRoot->transform());
    partB->transform()->SetLocalPosition({0, 0, 2});
    partB->AddComponent<SphereCollider>();
    // Spans y from 4.5 to 5.5 while the ray stays at y = 0. A count of 7 would mean that the cast
    // reports colliders it doesn't cross.
    Box({0, 5, 3});  // off the ray

    std::array<RaycastHit, 10> hits;
    // The buffer has room for ten, so a result of 6 is the true number of hits and not a limit set
    // by its size.
    int n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits, 100.0f);
    ASSERT_EQ(n, 6);
    // The count alone could hide an error, such as the mesh reported twice and another collider
    // missed. Six distinct pointers rule that out.
    std::set<const Collider*> seen;
    for (int i = 0; i < n; ++i) seen.insert(hits[i].collider.Get());
    EXPECT_EQ(seen.size(), 6u);

    SortByDistance(hits.data(), n);
    // Centre minus half the depth: box 2 - 0.5, sphere 4 - 0.5, capsule 6 - 1, mesh 10 - 0.5,
    // partA 13 - 0.5 and partB 15 - 0.5. The ray starts at z = 0 with unit length, so the same
    // numbers serve for distance and point.z.
    const float expected[] = {1.5f, 3.5f, 5.0f, 9.5f, 12.5f, 14.5f};
    const char* names[] = {"box", "sphere", "capsule", "mesh", "partA", "partB"};
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_NEAR(hits[i].distance, expected[i], 1e-3f);
        EXPECT_NEAR(hits[i].point.z, expected[i], 1e-3f);
        EXPECT_NEAR(hits[i].normal.z, -1.0f, 1e-3f);
        ASSERT_NE(hits[i].gameObject(), nullptr);
        EXPECT_EQ(hits[i].gameObject()->name(), names[i]);
    }
    // partA has no Rigidbody of its own; the hit names the one on its parent. A collider with no
    // body above it gives null.
    EXPECT_EQ(hits[4].rigidbody(), bodyRoot->GetComponent<Rigidbody>());
    EXPECT_EQ(hits[0].rigidbody(), nullptr);

    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, nearest));
    EXPECT_EQ(nearest.gameObject()->name(), "box");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}).size(), 6u);
}

// Checks that a mask selects by the layer an object has at the time of the cast, for single
// objects and for the parts of a body.
TEST_F(PhysicsTest, LayerMaskFiltersHitsAndFollowsLayerChanges)
{
    // The name has to be set before NameToLayer and GetMask look it up, since SetUp has just reset
    // the names.
    ASSERT_TRUE(LayerMask::SetLayerName(8, "HitTarget"));
    const int hitLayer = LayerMask::NameToLayer("HitTarget");
    Box({0, 0, 2});
    GameObject* target = Box({0, 0, 4}, glm::vec3(1.0f), hitLayer);
    GameObject* later = Box({0, 0, 6});
    const uint32_t mask = LayerMask::GetMask({"HitTarget"});

    std::array<RaycastHit, 10> hits;
    int n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits, 100.0f, mask);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].gameObject(), target);
    EXPECT_EQ(hits[0].layer, hitLayer);

    RaycastHit hit;
    // The unmasked box at z = 2 is nearer, so this also shows that a filtered collider doesn't
    // block the ray.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100.0f, mask));
    EXPECT_EQ(hit.gameObject(), target);
    // Objects in this test sit on layer 0 or 8, so a mask for another layer has to miss them.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100.0f, LayerMask::GetMask({"UI"})));

    // The two boxes swap roles with no step in between; a layer cached when the collider was made
    // would still return target.
    later->SetLayer(hitLayer);
    target->SetLayer(0);
    n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits, 100.0f, mask);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].gameObject(), later);

    // Parts of one body are filtered by their own objects' layers.
    GameObject* body = GameObject::Create("body");
    body->transform()->SetPosition({5, 0, 0});
    body->AddComponent<Rigidbody>()->SetUseGravity(false);
    GameObject* plain = GameObject::Create("plain", body->transform());
    plain->transform()->SetLocalPosition({0, 0, 2});
    plain->AddComponent<BoxCollider>();
    GameObject* shootable = GameObject::Create("shootable", body->transform());
    shootable->transform()->SetLocalPosition({0, 0, 4});
    shootable->SetLayer(hitLayer);
    shootable->AddComponent<BoxCollider>();
    // This ray runs at x = 5, clear of the earlier boxes, which reach no farther than x = 0.5.
    // Only the child on layer 8 passes the mask, though both children belong to one body. Without
    // a mask both are hit.
    n = Physics::RaycastNonAlloc({5, 0, 0}, {0, 0, 1}, hits, 100.0f, mask);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].gameObject(), shootable);
    EXPECT_EQ(Physics::RaycastNonAlloc({5, 0, 0}, {0, 0, 1}, hits, 100.0f), 2);
}

// Covers the two shapes a mesh can take: its own triangles when the object stands still, and a
// convex hull once a dynamic Rigidbody is attached.
TEST_F(PhysicsTest, MeshColliderTakesARenderMeshAndMovingBodiesUseItsHull)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}});  // one upright triangle
    mesh->SetTriangles({0, 1, 2});
    GameObject* wall = GameObject::Create("wall");
    wall->transform()->SetPosition({0, 0, 3});
    auto* mc = wall->AddComponent<MeshCollider>();
    mc->SetSharedMesh(mesh);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);  // faces the ray whichever side it is
    // The triangle's tip is at y = 1, so a ray at y = 1.5 passes over it. A bounding box without
    // slack would end there too, but the wall has to be missed in any case.
    EXPECT_FALSE(Physics::Raycast({0, 1.5f, 0}, {0, 0, 1}, hit));

    // Out-of-range indices drop their triangle instead of reading past the vertices.
    mc->SetMesh({{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}}, {0, 1, 7});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));

    GameObject* rock = GameObject::Create("rock");
    rock->transform()->SetPosition({10, 0, 3});
    CubeMesh(rock);
    rock->AddComponent<Rigidbody>()->SetUseGravity(false);
    ASSERT_TRUE(Physics::Raycast({10, 0, 0}, {0, 0, 1}, hit));
    // The near face is at 3 - 0.5 = 2.5. The margin is why the tolerance is 0.05 here and 0.001
    // for the flat triangle above.
    EXPECT_NEAR(hit.distance, 2.5f, 0.05f);  // hulls carry a small margin
    EXPECT_EQ(hit.gameObject(), rock);
}

TEST_F(PhysicsTest, BufferOfTenHoldsTheNearestTenAndLeavesTheRestUntouched)
{
    // Centres run from z = 2 to 30, so near faces are at 1.5, 3.5 and so on: the tenth at 19.5,
    // the eleventh at 21.5. All fifteen lie within the 100 unit range, which leaves the buffer
    // size as the only limit.
    for (int i = 0; i < 15; ++i) Box({0, 0, 2.0f + 2.0f * i});
    std::array<RaycastHit, 12> buffer;
    // No real hit has a negative distance, so a changed value in these two slots would show a
    // write past the ten entries offered.
    buffer[10].distance = -7.0f;
    buffer[11].distance = -7.0f;
    int n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, std::span<RaycastHit>(buffer.data(), 10), 100.0f);
    ASSERT_EQ(n, 10);
    EXPECT_EQ(buffer[10].distance, -7.0f);
    EXPECT_EQ(buffer[11].distance, -7.0f);
    std::set<const Collider*> seen;
    for (int i = 0; i < n; ++i) {
        seen.insert(buffer[i].collider.Get());
        EXPECT_LT(buffer[i].distance, 21.0f);  // the 11th box starts at 21.5
    }
    EXPECT_EQ(seen.size(), 10u);
    // A short ray and an empty buffer.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, buffer, 4.0f), 2);
    // An empty span has no room for a hit, so the result is 0 even though boxes lie ahead.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, std::span<RaycastHit>()), 0);
}

TEST_F(PhysicsTest, DegenerateRaysAndRaysFromInsideFindNothing)
{
    // Reaches from -1 to 1 on each axis and so encloses the ray's origin.
    Box({0, 0, 0}, glm::vec3(2.0f));
    GameObject* ahead = Box({0, 0, 5});
    std::array<RaycastHit, 10> hits;
    // A zero direction can't be normalised, and a zero or negative range covers no length. Each
    // gives 0 hits instead of a stray result.
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 0}, hits), 0);
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits, 0.0f), 0);
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, hits, -1.0f), 0);
    // From inside the big box: only the box ahead; an unnormalised direction gives true distances.
    int n = Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 10}, hits, std::numeric_limits<float>::infinity());
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].gameObject(), ahead);
    // The near face is at 5 - 0.5 = 4.5. Measured in multiples of the direction's length of 10,
    // the distance would come out as 0.45.
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
}

// Changes one box in several ways and casts right after each change, with no simulation step to
// bring the physics world up to date.
TEST_F(PhysicsTest, CollidersFollowTheirObjectsAndLeaveWithThem)
{
    GameObject* box = Box({0, 0, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    box->transform()->SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    // Depth 1 scaled by 4 gives a half depth of 2, so the near face moves from 7.5 to 8 - 2 = 6.
    box->transform()->SetLocalScale({1, 1, 4});  // scale reaches the shape
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);

    // Moving a parent moves the child's collider too.
    GameObject* parent = GameObject::Create("parent");
    // Attached before the parent moves, so the box goes from y = 0 to y = 10 with it and leaves
    // the first ray.
    box->transform()->SetParent(parent->transform());
    parent->transform()->SetPosition({0, 10, 0});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, 0, 1}, hit));

    // Turning off the object and turning off the component are separate switches. Either one must
    // hide the collider, and turning it back on must restore it.
    box->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 1}, hit));
    box->SetActive(true);
    box->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 1}, hit));
    box->GetComponent<BoxCollider>()->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, {0, 0, 1}, hit));

    // Takes effect at once, so box must not be used after this. The count of 0 shows that the
    // collider is gone and not just hidden from rays.
    Object::DestroyImmediate(box);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(Physics::colliderCount(), 0);
}

TEST_F(PhysicsTest, BodiesFallUnderGravityOnTheFixedStepAndRestOnTheGround)
{
    Box({0, -0.5f, 0}, {20, 1, 20});  // ground, top at y = 0
    Rigidbody* rb = Body({0, 5, 0});
    Rigidbody* floating = Body({3, 5, 0});
    floating->SetUseGravity(false);
    GameObject* bare = GameObject::Create("bare");  // no collider: still a falling body
    bare->transform()->SetPosition({-5, 5, 0});
    bare->AddComponent<Rigidbody>();

    // Half a second of frames: the Runtime's fixed step runs the world.
    for (int i = 0; i < 25; ++i) Runtime::Frame(0.02);
    // A body without a collider must fall exactly as far as one with a box, since nothing has been
    // touched yet.
    EXPECT_NEAR(bare->transform()->position().y, rb->transform()->position().y, 1e-3f);
    float y = rb->transform()->position().y;
    // 25 frames of 0.02 make 0.5 seconds: 5 - 0.5 * 9.81 * 0.25 is about 3.77. The 0.15 tolerance
    // leaves room for integrating in steps instead of by the exact formula.
    EXPECT_NEAR(y, 5.0f - 0.5f * 9.81f * 0.25f, 0.15f);
    EXPECT_LT(rb->velocity().y, -4.0f);
    EXPECT_NEAR(floating->transform()->position().y, 5.0f, 1e-4f);

    Step(150);
    EXPECT_NEAR(rb->transform()->position().y, 0.25f, 0.05f);  // a 0.5 box resting on the ground
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);

    // The ray sees the body where the step put it.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.rigidbody(), rb);
    // The resting cube's centre is at 0.25 and its half height is 0.25, so its top is at 0.5.
    EXPECT_NEAR(hit.point.y, 0.5f, 0.05f);

    // Code that places a dynamic body teleports it.
    rb->transform()->SetPosition({0, 2, 0});
    // Free fall over one step is only about 4 mm, so the body stays near 2. A step that wrote back
    // the old pose would drop it to 0.25.
    Step(1);
    EXPECT_GT(rb->transform()->position().y, 1.9f);
}

TEST_F(PhysicsTest, ExplosionPushesBodiesAwayWithFalloffThenGravityBringsThemDown)
{
    Box({0, -0.5f, 0}, {40, 1, 40});
    const glm::vec3 centre(0, 0.25f, 0);
    // Four cubes at distance 1 on the four sides of the centre, at its height, so the push on each
    // is horizontal. far is about 2.12 away, still inside the radius of 3, and outside is at 10.
    std::vector<Rigidbody*> debris = {Body({1, 0.25f, 0}), Body({-1, 0.25f, 0}), Body({0, 0.25f, 1}), Body({0, 0.25f, -1})};
    Rigidbody* far = Body({-1.5f, 0.25f, -1.5f});
    Rigidbody* outside = Body({10, 0.25f, 0});

    for (Rigidbody* rb : debris) rb->AddExplosionForce(500.0f, centre, 3.0f, 0.0f);
    far->AddExplosionForce(500.0f, centre, 3.0f, 0.0f);
    outside->AddExplosionForce(500.0f, centre, 3.0f, 0.0f);
    // The velocities are read after one step, which is when the added force has acted on the
    // bodies.
    Step(1);

    for (Rigidbody* rb : debris) {
        glm::vec3 away = rb->transform()->position() - centre;
        // Dropping the height keeps gravity and ground contact out of the comparison; only speed
        // away from the centre counts.
        away.y = 0;
        glm::vec3 v = rb->velocity();
        EXPECT_GT(glm::dot(glm::normalize(away), v), 3.0f);
    }
    // Farther bodies get less; beyond the radius nothing.
    EXPECT_LT(glm::length(far->velocity()), glm::length(debris[0]->velocity()));
    EXPECT_GT(glm::length(far->velocity()), 0.1f);
    EXPECT_NEAR(glm::length(outside->velocity()), 0.0f, 1e-3f);

    // The upward modifier lifts: the point is taken below the explosion.
    Rigidbody* lifted = Body({1, 0.25f, 8});
    lifted->AddExplosionForce(500.0f, {0, 0.25f, 8}, 3.0f, 1.0f);
    Step(1);
    EXPECT_GT(lifted->velocity().y, 1.0f);

    // Follows the highest point over 0.4 seconds, because the cube may already be on its way down
    // when the loop ends.
    float peak = 0.0f;
    for (int i = 0; i < 20; ++i) {
        Step(1);
        peak = std::max(peak, lifted->transform()->position().y);
    }
    EXPECT_GT(peak, 0.5f);
    // Six seconds, enough to land and settle. The limit of 0.3 is just above the resting centre
    // height of 0.25.
    Step(300);
    EXPECT_LT(lifted->transform()->position().y, 0.3f);  // back on the ground
    for (Rigidbody* rb : debris) EXPECT_LT(rb->transform()->position().y, 0.3f);
}

// Runs the same scene twice and compares the hashes exactly, with no tolerance, so a difference
// that reaches the hashed state fails the test.
TEST_F(PhysicsTest, SameStepsGiveTheSameStateHash)
{
    // Each run begins with its own reset, because bodies left from the previous run would change
    // the contacts and the hash.
    auto run = [](float force) {
        Runtime::Reset();
        Box({0, -0.5f, 0}, {40, 1, 40});
        std::vector<Rigidbody*> pile;
        for (int i = 0; i < 12; ++i) {
            GameObject* go = GameObject::Create("piece");
            // Four columns and three rows: piece 5 is in column 1 and row 1, at x = 0.6 - 0.9 =
            // -0.3 and y = 0.3 + 0.6 = 0.9. The different turns and the mix of four spheres and
            // eight boxes give varied contacts.
            go->transform()->SetPosition({(i % 4) * 0.6f - 0.9f, 0.3f + (i / 4) * 0.6f, 0.0f});
            go->transform()->SetEulerAngles({0, i * 15.0f, 0});
            if (i % 3 == 0) go->AddComponent<SphereCollider>()->SetRadius(0.25f);
            else go->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
            pile.push_back(go->AddComponent<Rigidbody>());
        }
        Step(10);
        for (Rigidbody* rb : pile) rb->AddExplosionForce(force, {0.1f, 0.0f, -0.5f}, 4.0f, 0.5f);
        Step(200);
        return Physics::StateHash();
    };
    uint64_t a = run(500.0f);
    uint64_t b = run(500.0f);
    // A slightly weaker blast must change the result; otherwise a hash that ignores the state
    // would pass the equality check.
    uint64_t c = run(450.0f);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesDynamicOnes)
{
    GameObject* pusher = Box({-2, 0.5f, 0}, glm::vec3(1.0f));
    Rigidbody* kin = pusher->AddComponent<Rigidbody>();
    kin->SetIsKinematic(true);
    // A 0.5 cube in spite of its name. Gravity is off because this scene has no ground to hold it
    // up.
    Rigidbody* ball = Body({0, 0.5f, 0});
    ball->SetUseGravity(false);
    Step(1);
    for (int i = 0; i < 50; ++i) {
        // Moves 0.05 per step and ends at x = -2 + 50 * 0.05 = 0.5. The pusher's front face is
        // then at 1.0, so a cube still near its start at 0 was not pushed.
        pusher->transform()->SetPosition({-2.0f + 0.05f * (i + 1), 0.5f, 0});
        Step(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, 0.5f, 1e-4f);  // never moved by the world
    EXPECT_GT(ball->transform()->position().x, 0.7f);             // pushed ahead of it
}

// Looks the components up by name, as data-driven code would, and checks that their base type and
// fields are known.
TEST_F(PhysicsTest, ComponentsAreRegisteredWithTheirFields)
{
    const TypeInfo* box = TypeRegistry::Find("BoxCollider");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsA("Collider"));
    EXPECT_NE(box->FindField("size"), nullptr);
    EXPECT_NE(box->FindField("center"), nullptr);
    for (const char* name : {"SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody"})
        EXPECT_NE(TypeRegistry::Find(name), nullptr) << name;
    const TypeInfo* rb = TypeRegistry::Find("Rigidbody");
    for (const char* f : {"mass", "drag", "angularDrag", "useGravity", "isKinematic"})
        EXPECT_NE(rb->FindField(f), nullptr) << f;
    GameObject* go = GameObject::Create("byName");
    go->transform()->SetPosition({0, 0, 3});
    // Adding by name must give a working collider and not just a non-null pointer, which the ray
    // then confirms.
    ASSERT_NE(go->AddComponent("SphereCollider"), nullptr);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

}  // namespace
