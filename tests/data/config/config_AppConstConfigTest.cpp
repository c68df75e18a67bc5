/*
 * Builds a one-component prefab from JSON text, instantiates it and checks that creating the
 * component writes its fields into the static AppConst values. Three kinds of constant are told
 * apart: those given in the text, those the component holds at its own default, and those it does
 * not carry. AppConst outlives the game object, so the test finishes by adding a default
 * component, which writes the defaults back, before resetting the runtime.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/config/AppConst.h"
#include "data/config/AppConstConfig.h"
#include "data/config/ConfigTypes.h"
#include "data/config/ErrorCode.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Template.h"

namespace {

TEST(AppConstConfig, CreatingTheComponentOverwritesOnlyItsConstants)
{
    engine::Runtime::Reset();
    RegisterConfigTypes();
    // Read before the prefab is instantiated, because 12.5 replaces it; the comparison near the
    // end shows that the default component brought this value back.
    const float oldDuration = AppConst::SupplyDuration;
    const std::string text = R"({"name": "Consts", "components": [{"type": "AppConstConfig", "fields": {
        "SupplyDuration": 12.5,
        "FreeGunRange": [6, 2],
        "TriggerForceWatchVideoCnt": 4,
        "SupplyRandomProbaility": [{"Type": "Gun", "RandomProbability": 3}, {"Type": 5, "RandomProbability": 1}],
        "TreasureChestProbaility": [{"Type": "Fx", "RandomProbability": 2, "coefficient": 1.5}],
        "MulitipleRewardProbaility": [{"MulitipleNum": 3, "RandomProbability": 7}]}}]})";
    std::string error;
    auto tpl = engine::Template::FromText(text, "Consts.prefab.json", error);
    ASSERT_NE(tpl, nullptr) << error;
    engine::GameObject* go = engine::Instantiate(*tpl);
    ASSERT_NE(go, nullptr);

    EXPECT_EQ(AppConst::SupplyDuration, 12.5f);
    EXPECT_EQ(AppConst::FreeGunRange, (std::vector<int32_t>{6, 2}));
    EXPECT_EQ(AppConst::TriggerForceWatchVideoCnt, 4);
    EXPECT_EQ(AppConst::SupplyIntervalMax, 300.0f);  // on the component with its default
    EXPECT_EQ(AppConst::SpeedUpMaxTime, 1500u);      // not on the component at all
    ASSERT_EQ(AppConst::SupplyRandomProbaility.size(), 2u);
    // Enum fields are accepted in two forms: the first entry spells its Type as the text "Gun",
    // while this one gives the number 5, which must come out as Mountings.
    EXPECT_EQ(AppConst::SupplyRandomProbaility[1].Type, KongTouSupplyType::Mountings);
    EXPECT_EQ(AppConst::SupplyRandomProbaility[0].RandomProbability, 3);
    ASSERT_EQ(AppConst::TreasureChestProbaility.size(), 1u);
    EXPECT_EQ(AppConst::TreasureChestProbaility[0].Type, TreasureChestItemType::Fx);
    EXPECT_EQ(AppConst::TreasureChestProbaility[0].coefficient, 1.5f);
    ASSERT_EQ(AppConst::MulitipleRewardProbaility.size(), 1u);
    EXPECT_EQ(AppConst::MulitipleRewardProbaility[0].MulitipleNum, 3);

    // Put the defaults back for the tests that follow in this process.
    engine::GameObject::Create("Defaults")->AddComponent<AppConstConfig>();
    EXPECT_EQ(AppConst::SupplyDuration, oldDuration);
    EXPECT_EQ(AppConst::ReviveStageEachNum, AppConst::ReviveStageNum);
    EXPECT_STREQ(ErrorCode::InvalidNameLen, "10008");
    engine::Runtime::Reset();
}

}  // namespace
