// The hall's supply widgets on their shipped templates: the flying box and its countdown, which
// goes on while the hall is hidden, and the strip of boost texts.

#include "econ_SupplyFixture.h"

#include <fstream>

#include "collection/CollectionModule.h"
#include "collection/board/HallAdditionView.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "collection/board/SupplyFlyBox.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "framework/util/LanguageUtil.h"
#include "app/startup/StartupTypes.h"
#include "tests/support/BuildPaths.h"

namespace {

using econ_test::SupplyTest;

struct FakePrivilege : PlayerPrivilegeProxy {
    float up = 0.0f;
    float CurOutputUpValue() const override { return up; }
};

class WidgetsTest : public SupplyTest {
protected:
    void SetUp() override
    {
        SupplyTest::SetUp();
        RegisterStartupTypes();
        RegisterCollectionTypes();
        engine::ResourceFolder::SetRoot(buildpaths::Source("resources"));
        engine::Resources::ClearCache();
        // The shipped language table, so the texts are the ones a player reads.
        std::ifstream in(buildpaths::Source("resources/Config/CfgLanguage.json").string());
        const auto table = nlohmann::json::parse(in);
        for (const auto& [key, row] : table["Dic"].items()) mTexts[key] = row["Chinese"].get<std::string>();
        LanguageUtil::SetTable([this](const std::string& key) -> const std::string* {
            auto it = mTexts.find(key);
            return it == mTexts.end() ? nullptr : &it->second;
        });
    }
    void TearDown() override
    {
        for (engine::GameObject* object : mObjects) engine::Object::DestroyImmediate(object);
        LanguageUtil::SetTable({});
        engine::Resources::ClearCache();
        SupplyTest::TearDown();
    }

    template <class T>
    T* Make(const char* path)
    {
        auto tpl = engine::Resources::Load<engine::Template>(path);
        EXPECT_TRUE(tpl) << path;
        if (!tpl) return nullptr;
        engine::GameObject* object = engine::Instantiate(*tpl);
        mObjects.push_back(object);
        return object->GetComponent<T>();
    }

    static engine::GameObject* Child(engine::GameObject* root, const char* name)
    {
        engine::Transform* t = root->transform()->Find(name);
        return t ? t->gameObject() : nullptr;
    }

    std::map<std::string, std::string> mTexts;
    std::vector<engine::GameObject*> mObjects;
};

TEST_F(WidgetsTest, TheFlyingBoxCountsDownAlsoWhileTheHallIsHidden)
{
    StartPlayer();
    SupplyFlyBox* box = Make<SupplyFlyBox>("Builds/Hall/SupplyFlyBox");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->mTimeText.Get(), nullptr);
    box->Initialize();
    box->Show();
    EXPECT_FALSE(box->gameObject()->activeSelf());  // no offer yet

    RunSeconds(300.05);  // the offer starts flying
    ASSERT_TRUE(Supply().IsCanShowSupply());
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_EQ(box->mTimeText->text(), "00:30");
    RunSeconds(0.5);  // it sways under its parachute
    const float sway = box->transform()->localEulerAngles().z;
    EXPECT_GT(std::min(sway, 360.0f - sway), 3.0f) << sway;
    RunSeconds(4.5);
    EXPECT_EQ(box->mTimeText->text(), "00:25");

    // The hall hides for 10 s (a battle, a window over it) and shows again: 10 s lower.
    box->Hide();
    EXPECT_FALSE(box->gameObject()->activeSelf());
    RunSeconds(10.0);
    box->Show();
    EXPECT_TRUE(box->gameObject()->activeSelf());
    EXPECT_EQ(box->mTimeText->text(), "00:15");
    EXPECT_FLOAT_EQ(box->CurCutDown(), 15.0f);

    // The flight ends: the box goes.
    RunSeconds(15.1);
    EXPECT_FALSE(Supply().IsCanShowSupply());
    EXPECT_FALSE(box->gameObject()->activeSelf());

    // The next flight starts from its full time, even when it began behind a hidden hall.
    box->Hide();
    RunSeconds(300.0);
    ASSERT_TRUE(Supply().IsCanShowSupply());
    RunSeconds(4.0);
    box->Show();
    EXPECT_EQ(box->mTimeText->text(), "00:26");
}

TEST_F(WidgetsTest, TappingTheBoxEndsTheFlightAndOpensTheSupplyPopUp)
{
    StartPlayer();
    std::vector<bool> opened;
    HallHooks::Table().supplyWin = [&](bool isEnter, const HallHooks::Action&) { opened.push_back(isEnter); };
    SupplyFlyBox* box = Make<SupplyFlyBox>("Builds/Hall/SupplyFlyBox");
    ASSERT_NE(box, nullptr);
    box->Initialize();
    box->Show();
    RunSeconds(300.05);
    ASSERT_TRUE(box->gameObject()->activeSelf());
    box->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(opened, std::vector<bool>{false});
    EXPECT_FALSE(Supply().IsCanShowSupply());
    EXPECT_FALSE(box->gameObject()->activeSelf());
    EXPECT_EQ(Supply().KongTouTimer(), nullptr);  // waits for the pop-up
}

TEST_F(WidgetsTest, TheStripShowsSpeedOutputAndAutoMergeAsTheyRun)
{
    PlayerSimpleData& rec = StartPlayer();
    auto privilege = std::make_shared<FakePrivilege>();
    GameDB::Instance().PlayerPrivilegeProxy = privilege;
    HallAdditionView* strip = Make<HallAdditionView>("Builds/Hall/HallAdditionView");
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->SpeedUpText && strip->OutputText && strip->AutMixText && strip->AutoMixObj);
    strip->Show();
    EXPECT_EQ(strip->SpeedUpText->text(), "速度 100%");
    EXPECT_EQ(strip->OutputText->text(), "产出 100%");
    EXPECT_FALSE(strip->AutoMixObj->activeSelf());

    SpeedUp().HandlePushTime(1, false, true);
    EXPECT_EQ(strip->SpeedUpText->text(), "速度 200%");
    Supply().SupplyOutput();
    EXPECT_EQ(strip->OutputText->text(), "产出 500%");
    privilege->up = 0.1f;
    EventManger::Instance().Trigger(EventName::EVENT_PRIVILEGE_CHANGE);
    EXPECT_EQ(strip->OutputText->text(), "产出 550%");

    Supply().SupplyAutoMix();
    EXPECT_TRUE(strip->AutoMixObj->activeSelf());
    EXPECT_EQ(strip->AutMixText->text(), "05:00");
    RunSeconds(1.05);
    EXPECT_EQ(strip->AutMixText->text(), "04:59");

    // Ends: back to plain speed and the privilege's own output; the auto-merge indicator goes.
    rec.SpeedUpRemainingSecond = 1;
    rec.SupplyOutputSecond = 1;
    rec.SupplyAutoMixSecond = 1;
    RunSeconds(1.0);
    EXPECT_EQ(strip->SpeedUpText->text(), "速度 100%");
    EXPECT_EQ(strip->OutputText->text(), "产出 110%");
    EXPECT_FALSE(strip->AutoMixObj->activeSelf());

    // A hidden hall's strip no longer follows.
    strip->Hide();
    SpeedUp().HandlePushTime(1, false, true);
    EXPECT_EQ(strip->SpeedUpText->text(), "速度 100%");
}

}  // namespace
