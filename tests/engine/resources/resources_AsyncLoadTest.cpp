/*
 * Pins down when an asynchronous load is answered: a missing or uncached asset leaves its request
 * pending until Step() runs a frame, while a cached one is done on return. The fixture clears the
 * resource cache before each test, so a path's first load in a test is uncached.
 */
#include <gtest/gtest.h>

#include "ResourceTestSupport.h"
#include "engine/resources/ResourceRequest.h"
#include "engine/resources/Template.h"

using namespace engine;

namespace {

class AsyncLoadTest : public restest::WorldTest {};

TEST_F(AsyncLoadTest, MissingAssetIsAnsweredInALaterFrameWithNothing)
{
    int calls = 0;
    auto request = Resources::LoadAsync<TextAsset>("Config/Missing");
    ASSERT_TRUE(request);
    request->OnCompleted([&](AsyncOperation&) { ++calls; });
    EXPECT_FALSE(request->isDone());  // never answered inside the call
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(request->asset(), nullptr);
    // A second frame shows that the callback fires once and is not repeated.
    Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(AsyncLoadTest, UncachedAssetArrivesNextFrameCachedOneAtOnce)
{
    auto first = Resources::LoadAsync<TextAsset>("Config/Sample");
    EXPECT_FALSE(first->isDone());
    EXPECT_EQ(Resources::pendingCount(), 1u);
    Step();
    ASSERT_TRUE(first->isDone());
    ASSERT_TRUE(first->Get<TextAsset>());
    EXPECT_EQ(first->Get<TextAsset>()->name(), "Sample");
    // Asking for the wrong type yields null, though the asset is loaded.
    EXPECT_EQ(first->Get<Template>(), nullptr);

    auto second = Resources::LoadAsync<TextAsset>("Config/Sample");
    EXPECT_TRUE(second->isDone());
    EXPECT_EQ(second->asset().get(), first->asset().get());
    bool ranAtOnce = false;
    // On a finished request the callback runs inside OnCompleted itself, with no Step().
    second->OnCompleted([&](AsyncOperation&) { ranAtOnce = true; });
    EXPECT_TRUE(ranAtOnce);
}

TEST_F(AsyncLoadTest, RequestsMadeDuringAFrameWaitForTheNextOne)
{
    std::vector<std::string> order;
    auto outer = Resources::LoadAsync<Template>("Templates/Gun");
    std::shared_ptr<ResourceRequest> inner;
    outer->OnCompleted([&](AsyncOperation&) {
        order.push_back("outer");
        // Issued while the frame is still answering outer; were it served in that same frame,
        // order would already hold both entries after the first Step().
        inner = Resources::LoadAsync<TextAsset>("Config/Notes");
        inner->OnCompleted([&](AsyncOperation&) { order.push_back("inner"); });
    });
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

}  // namespace
