// The guide record: steps advance only when current, the first-run step is kept in the record and
// the attachment step in the key-value store, targets go back where they were, and during the
// first-run guide nothing but the guided purchase lands in slot 1.

#include "data/player/PlayerKVProxy.h"
#include "econ_OffersFixture.h"

#include "collection/pendant/PlayerPendantProxy.h"

#include "engine/core/GameObject.h"
#include "engine/ui/layout/RectTransform.h"
#include "sdk/SdkCallRecorder.h"

namespace {

using econ_test::OffersTest;
using engine::Decimal;

class GuideTest : public OffersTest {
protected:
    void SetUp() override
    {
        OffersTest::SetUp();
        // The overlay is told the targets and the mode; note the step it was shown at.
        HallHooks::Table().showGuide = [this](const std::vector<engine::RectTransform*>&, bool isForce, bool) {
            mShown.emplace_back(Guide().CurNormalGuideStep(), isForce);
        };
        HallHooks::Table().restoreTarget = [this] { ++mRestored; };
    }
    static engine::RectTransform* UiObject(const char* name, engine::Transform* parent = nullptr)
    {
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        return go->AddComponent<engine::RectTransform>();
    }
    std::vector<std::pair<int, bool>> mShown;
    int mRestored = 0;
};

TEST_F(GuideTest, OnlyTheCurrentStepShowsAndCompletesAndFinishingTheMergeEndsTheFirstRun)
{
    // Before the container: the supplies' handler removes itself when the event comes, and the
    // bus shifts the later handlers past the running one.
    EventCounter finished(EventName::EVENT_INIT_GUIDE_FINISH);
    PlayerSimpleData& rec = StartPlayer([](PlayerSimpleData& r) { r.GuideStep = 2; });
    Guide().ActiveGuideStep(GuideType::Normal, 1, {}, true, false);
    Guide().PlayerDoGuideStep(GuideType::Normal, 3);
    EXPECT_TRUE(mShown.empty());
    EXPECT_FALSE(Guide().IsInGuide);
    EXPECT_EQ(rec.GuideStep, 2);

    Guide().ActiveGuideStep(GuideType::Normal, 2, {}, true, false);
    EXPECT_TRUE(Guide().IsInGuide);
    ASSERT_EQ(mShown.size(), 1u);
    EXPECT_EQ(mShown[0], std::make_pair(2, true));
    Guide().PlayerDoGuideStep(GuideType::Normal, 2);
    EXPECT_FALSE(Guide().IsInGuide);
    EXPECT_EQ(rec.GuideStep, 3);
    EXPECT_EQ(finished.count, 0);
    EXPECT_FALSE(Guide().IsInitGuideFinish());
    Guide().PlayerDoGuideStep(GuideType::Normal, 2);  // late repeats are harmless
    EXPECT_EQ(rec.GuideStep, 3);

    Guide().PlayerDoGuideStep(GuideType::Normal, 3);
    EXPECT_EQ(rec.GuideStep, 4);
    EXPECT_EQ(finished.count, 1);
    EXPECT_TRUE(Guide().IsInitGuideFinish());
    EXPECT_EQ(Guide().CurMountingsGuideStep(), 1);  // the first-run guide never touches "MGS"

    // The challenge guide is due only at the unlock stage.
    EXPECT_FALSE(Guide().IsInChallengeGuide());
    rec.Stage = 10;
    EXPECT_TRUE(Guide().IsInChallengeGuide());
    Guide().JumpGuideStep(GuideType::Normal);
    EXPECT_EQ(rec.GuideStep, 5);
    EXPECT_TRUE(Guide().IsNormalAllFinish());
    EXPECT_FALSE(Guide().IsInChallengeGuide());
}

TEST_F(GuideTest, EveryFinishedStepTellsThePublisherItsTypeNumberAndName)
{
    StartPlayer([](PlayerSimpleData& r) { r.GuideStep = 1; });
    SdkCallRecorder::StartCollecting();
    for (int step = 1; step <= 4; ++step) Guide().PlayerDoGuideStep(GuideType::Normal, step);
    Guide().JumpGuideStep(GuideType::Mountings);  // skipped steps are not reported
    for (int step = 2; step <= 4; ++step) Guide().PlayerDoGuideStep(GuideType::Mountings, step);
    std::vector<std::string> sent;
    for (const auto& e : SdkCallRecorder::CollectedOf("BelvaneManager.SendEvent2")) {
        if (e.name == "gt_guide") sent.push_back(e.json);
    }
    SdkCallRecorder::StopCollecting();
    EXPECT_EQ(sent, (std::vector<std::string>{
                        R"({"guide_type":"1","guide_name":"ToStage","guide_id":1})",
                        R"({"guide_type":"1","guide_name":"ClickCallGun","guide_id":2})",
                        R"({"guide_type":"1","guide_name":"MixSameGun","guide_id":3})",
                        R"({"guide_type":"1","guide_name":"ToChallenge","guide_id":4})",
                        R"({"guide_type":"2","guide_name":"ClickSwitchEquipPendant","guide_id":2})",
                        R"({"guide_type":"2","guide_name":"ClickFirstPendant","guide_id":3})",
                        R"({"guide_type":"2","guide_name":"ClickEquip","guide_id":4})",
                    }));
    EXPECT_TRUE(Guide().IsNormalAllFinish());
    EXPECT_TRUE(Guide().IsMoutingsAllFinish());
}

TEST_F(GuideTest, TheAttachmentStepLivesInTheKeyValueStore)
{
    PlayerSimpleData& rec = StartPlayer();
    auto& kv = *GameDB::Instance().PlayerKVProxy;
    EXPECT_EQ(kv.Get("MGS"), "");
    EXPECT_EQ(Guide().CurMountingsGuideStep(), 1);
    EXPECT_TRUE(Guide().IsCurrentStep(GuideType::Mountings, 1));
    EXPECT_TRUE(Guide().IsCurrentStep(static_cast<GuideType>(7), 3));  // any other guide: always current

    // Tapping the gun-viewer button completes step 1 and skips step 2.
    Guide().PlayerDoGuideStep(GuideType::Mountings, 1);
    Guide().JumpGuideStep(GuideType::Mountings);
    EXPECT_EQ(kv.Get("MGS"), "3");
    EXPECT_EQ(rec.GuideStep, 4);
    Guide().ResetMoutingsStep();
    EXPECT_EQ(Guide().CurMountingsGuideStep(), 1);
}

TEST_F(GuideTest, TheAttachmentGuideNeedsAPieceOwnedAndNoneEquipped)
{
    StartPlayer();
    auto& pendant = *GameDB::Instance().PlayerPendantProxy;
    EXPECT_FALSE(Guide().IsCanIntoMountingsGuide());  // nothing owned
    pendant.AddPendant(300001, 1);
    ASSERT_FALSE(pendant.CheckTotalPendantListIsEmpty());
    EXPECT_TRUE(Guide().IsCanIntoMountingsGuide());
    GameDB::Instance().PlayerKVProxy->Set("MGS", "5");
    EXPECT_FALSE(Guide().IsCanIntoMountingsGuide());
    Guide().ResetMoutingsStep();
    EXPECT_TRUE(Guide().IsCanIntoMountingsGuide());
}

TEST_F(GuideTest, TargetsGoBackToTheirPlaceWhenTheStepEndsOrAnotherBegins)
{
    StartPlayer([](PlayerSimpleData& r) { r.GuideStep = 2; });
    engine::RectTransform* board = UiObject("Board");
    engine::RectTransform* first = UiObject("First", board);
    engine::RectTransform* button = UiObject("Buy", board);
    UiObject("Last", board);
    engine::RectTransform* box = UiObject("TargetBox");
    // The overlay lifts the targets into its box.
    HallHooks::Table().showGuide = [&](const std::vector<engine::RectTransform*>&, bool, bool) {
        for (const auto& target : Guide().Targets()) {
            if (target) target->SetParent(box, false);
        }
    };
    Guide().ActiveGuideStep(GuideType::Normal, 2, {button, nullptr}, true, false);
    EXPECT_EQ(button->parent(), box);
    // A new activation of the current step puts the first targets back before lifting its own.
    Guide().ActiveGuideStep(GuideType::Normal, 2, {first}, true, false);
    EXPECT_EQ(button->parent(), board);
    EXPECT_EQ(first->parent(), box);
    Guide().PlayerDoGuideStep(GuideType::Normal, 2);
    EXPECT_EQ(first->parent(), board);
    EXPECT_EQ(first->GetSiblingIndex(), 0);
    EXPECT_EQ(button->GetSiblingIndex(), 1);
    EXPECT_TRUE(Guide().Targets().empty());
    EXPECT_GE(mRestored, 2);

    // Tearing the container down while a step shows puts its targets back too.
    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    Guide().ActiveGuideStep(GuideType::Normal, 3, {button}, true, true);
    ASSERT_EQ(button->parent(), box);
    GameDB::Instance().Uninit();
    EXPECT_EQ(button->parent(), board);
    EXPECT_EQ(button->GetSiblingIndex(), 1);
}

TEST_F(GuideTest, DuringTheFirstRunOnlyTheGuidedBuyTakesSlotOne)
{
    // Slot 0 holds the starting gun, slot 1 waits for the guided purchase.
    PlayerSimpleData& rec = StartPlayer([&](PlayerSimpleData& r) {
        r.GuideStep = 2;
        r.BagItemsStr = BagText({1, 0, 0, 0}, 4);
    });
    for (int i = 0; i < 20; ++i) {
        // A chest gun takes another free slot, or waits when only slot 1 is free.
        Mix().PushGunBySupply(3, BagGunBoxType::KongTou);
    }
    EXPECT_FALSE(Mix().GetBagByIndex(1)->IsHaveGun());
    EXPECT_TRUE(Mix().GetBagByIndex(2)->IsHaveGun());
    EXPECT_TRUE(Mix().GetBagByIndex(3)->IsHaveGun());
    ASSERT_EQ(Mix().WaitGuns().size(), 18u);

    // Restored after a restart, the waiting guns still keep off slot 1.
    ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());
    GameDB::Instance().Uninit();
    GameDB::Instance().Init();
    ASSERT_EQ(Mix().WaitGuns().size(), 18u);
    Mix().TryPopCacheGun();
    EXPECT_FALSE(Mix().GetBagByIndex(1)->IsHaveGun());
    Mix().DestroyGun(3);
    EXPECT_TRUE(Mix().GetBagByIndex(3)->IsHaveGun());
    EXPECT_FALSE(Mix().GetBagByIndex(1)->IsHaveGun());
    EXPECT_EQ(Mix().WaitGuns().size(), 17u);

    // The guided quick buy goes to slot 1.
    Mix().BuyCallGun();
    EXPECT_TRUE(Mix().GetBagByIndex(1)->IsHaveGun());
    EXPECT_EQ(Mix().GetBagByIndex(0)->GunId(), 1u);

    // Once the guide is done, slot 1 is like any other.
    rec.GuideStep = 4;
    Mix().DestroyGun(1);
    Mix().TryPopCacheGun();
    EXPECT_TRUE(Mix().GetBagByIndex(1)->IsHaveGun());
}

}  // namespace
