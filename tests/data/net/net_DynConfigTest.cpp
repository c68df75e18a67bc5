// The edition table and the remote switches: the switch file's keys against the peer, the
// retries after failed fetches, the version number, and the three scene components.
#include "NetTestEnv.h"

#include "data/config/AppConst.h"
#include "data/net/ChannelDef.h"
#include "data/net/ClientConfig.h"
#include "data/net/DynConfig.h"
#include "data/net/LogoAutoSelector.h"
#include "data/net/NetTypes.h"
#include "data/net/ObjAutoSelector.h"
#include "data/net/RouletteEnable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Json.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/widgets/Image.h"
#include "engine/gfx/Sprite.h"

#include <gtest/gtest.h>

namespace {

using nettest::PumpUntil;

// DynConfig, ClientConfig and AppConst hold their values in statics that outlive a test. SetUp and
// TearDown therefore both put back the same baseline: the Belvane_Mi edition and 3 for both ad
// numbers. A test may change any of these freely, but a new static that tests write must be
// restored in both places.
class DynConfigTest : public ::testing::Test, public nettest::NetFixtureBase {
protected:
    void SetUp() override
    {
        SetUpNet(true);
        // The tests use peer without a null check. A fatal failure in SetUp keeps the test body
        // from running, and TearDown still runs.
        ASSERT_TRUE(peer) << startError;
        DynConfig::ResetForTests();
        ClientConfig::Channel = ChannelType::Belvane_Mi;
        AppConst::TriggerForceWatchVideoCnt = 3;
        AppConst::ForceWatchVideoStartLevel = 3;
    }
    void TearDown() override
    {
        DynConfig::ResetForTests();
        ClientConfig::Channel = ChannelType::Belvane_Mi;
        AppConst::TriggerForceWatchVideoCnt = 3;
        AppConst::ForceWatchVideoStartLevel = 3;
        TearDownNet();
    }

    /// Runs TryLoad and waits until every fetch (retries included) has been delivered.
    void LoadAndSettle()
    {
        DynConfig::TryLoad();
        // One drain is not enough, because a retry starts only after the failure before it has
        // come in. The first fetch and three retries make four rounds, so six leave some to spare.
        for (int i = 0; i < 6; ++i) {
            nettest::Drain();
        }
    }
};

// Each key is judged on its own: a value of the wrong JSON type leaves that switch at its default
// and does not stop the other keys. A file that is no JSON object changes nothing.
TEST_F(DynConfigTest, SwitchFileKeysApplyOnlyWithTheirJsonType)
{
    struct Case {
        const char* file;
        // All three switches are on by default for this edition, so a false in a row shows that
        // the key took effect. The sense of disableAd is inverted: true in the file gives ad ==
        // false.
        bool ad, roulette, autoClick;
        int count, minLevel;
        const char* logLine;  // nullptr: nothing particular
    };
    // Row three: the count goes from 3 to 5 and the wheel turns off, while the level, absent from
    // the file, stays 3. In row six 99999999999 does not fit a 32-bit int, so the count stays 3.
    const std::vector<Case> cases = {
        {R"({"disableAd": true})", false, true, true, 3, 3, "dyn config parse data success"},
        {R"({"disableAd": "true"})", true, true, true, 3, 3, nullptr},
        {R"({"autoClickPlayAdCount": 5, "enableRoulette": false})", true, false, true, 5, 3,
         "[DynConfig] autoClickPlayAdCount: 5"},
        {R"({"autoClickPlayAdMinLevel": 8, "autoClickPlayAd": false, "other": 1})", true, true, false, 3, 8,
         "[DynConfig] autoClickPlayAdMinLevel: 8"},
        {R"({"autoClickPlayAdCount": 3.0, "autoClickPlayAdMinLevel": "9", "enableRoulette": 0})", true, true, true, 3, 3,
         nullptr},
        {R"({"autoClickPlayAdCount": 99999999999})", true, true, true, 3, 3, nullptr},
        {"this is not json", true, true, true, 3, 3, "dyn config parse data error: "},
        {"[true]", true, true, true, 3, 3, "dyn config parse data error: "},
    };
    for (const Case& c : cases) {
        // Without this reset the first row's disableAd would leave ads off for the rows after it.
        // The two AppConst numbers are separate statics and are set back by hand.
        DynConfig::ResetForTests();
        AppConst::TriggerForceWatchVideoCnt = 3;
        AppConst::ForceWatchVideoStartLevel = 3;
        peer->SetSwitchesText(c.file);
        // Capturing starts before the load and ends with the loop body, so a row cannot pass on a
        // line logged by an earlier one.
        nettest::LogCapture log;
        LoadAndSettle();
        EXPECT_EQ(DynConfig::IsAdEnable(), c.ad) << c.file;
        EXPECT_EQ(DynConfig::IsRouletteEnable(), c.roulette) << c.file;
        EXPECT_EQ(DynConfig::IsAutoClickPlayAd(), c.autoClick) << c.file;
        EXPECT_EQ(AppConst::TriggerForceWatchVideoCnt, c.count) << c.file;
        EXPECT_EQ(AppConst::ForceWatchVideoStartLevel, c.minLevel) << c.file;
        EXPECT_EQ(DynConfig::FailCount(), 0) << c.file;  // a bad file is not retried
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.Has(c.logLine)) << c.file << "\n" << log.All();
        }
    }
}

TEST_F(DynConfigTest, FailedFetchesRetryThreeTimesThenStop)
{
    nettest::ScriptedServer scripted;
    // The new root is stored before ServerDef is reset, so that no address worked out earlier for
    // the peer stays in use.
    engine::Settings::Global().Set("ConfigURLRoot_Dis_Belvane", scripted.Url("/fail/"));
    ServerDef::ResetForTests();
    nettest::LogCapture log;
    LoadAndSettle();
    // One first attempt plus three retries. FailCount counts the first failure too, so it also
    // ends at 4.
    EXPECT_EQ(scripted.configGets.load(), 4);
    EXPECT_EQ(DynConfig::FailCount(), 4);
    EXPECT_TRUE(log.Has("load dyn config fail: "));
    EXPECT_TRUE(DynConfig::IsAdEnable());
    // The count is never reset: a later TryLoad fails once and stops.
    LoadAndSettle();
    EXPECT_EQ(scripted.configGets.load(), 5);
}

TEST_F(DynConfigTest, NoConfigurationRootMeansNoRequestAndEditionDefaults)
{
    engine::Settings::Global().Set("ServerType", "4");  // Dis_Android has no switch file
    engine::Settings::Global().Set("ServerURL_Dis_Android", peer->ApiUrl());
    ServerDef::ResetForTests();
    ClientConfig::Channel = ChannelType::YouLiangHui;  // its row keeps the lucky wheel off
    // The reset comes after the channel change, so nothing settled for SetUp's Belvane_Mi carries
    // over into the defaults checked below.
    DynConfig::ResetForTests();
    DynConfig::TryLoad();
    // Read straight after TryLoad, with no drain between: once drained, the count would be zero
    // even if a request had been sent.
    EXPECT_EQ(HttpViaWebRequest::InFlight(), 0u);
    EXPECT_EQ(DynConfig::FailCount(), 0);
    EXPECT_FALSE(DynConfig::IsRouletteEnable());
    EXPECT_TRUE(DynConfig::IsAdEnable());
    EXPECT_TRUE(DynConfig::IsAutoClickPlayAd());
}

// In these rows the number reads, from the left, as major, two digits of minor, three of patch,
// one for the platform (iOS 1, Android 2, Other 3) and two for the channel. So 12.34.567 on iOS,
// channel 3, is 12|34|567|1|03 = 1234567103. A result too large for 64 bits gives 0 and does not
// wrap.
TEST_F(DynConfigTest, VersionPlatformChannelNumbers)
{
    using P = DynConfig::Platform;
    struct Case {
        const char* version;
        P platform;
        int channel;
        uint64_t expected;
    };
    const std::vector<Case> cases = {
        {"1.0.5", P::Android, 12, 100005212ull},
        {"12.34.567", P::iOS, 3, 1234567103ull},
        {"1.0", P::Android, 12, 100000212ull},  // missing piece reads as 0
        {"1.x.5", P::Other, 0, 100005300ull},   // a piece that is not a number reads as 0
        {"", P::Android, 12, 212ull},
        {"999999999999.0.0", P::Android, 12, 0ull},  // too many digits for 64 bits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DynConfig::VersionPlatformChannel(c.version, c.platform, c.channel), c.expected) << c.version;
    }
    EXPECT_EQ(DynConfig::PlatformFileName(P::Android, "1.0.5"), "android-1.0.5.json");
    EXPECT_EQ(DynConfig::PlatformFileName(P::iOS, "1.0.5"), "ios-1.0.5.json");
    EXPECT_EQ(DynConfig::PlatformFileName(P::Other, "1.0.5"), "dev-1.0.5.json");
    // The version is asked from NativeUtil, so a version bump does not break this line. The
    // android prefix is what the test build itself reports.
    EXPECT_EQ(DynConfig::GetPlatformVersion(), "android-" + NativeUtil::GetVersion() + ".json");
}

TEST_F(DynConfigTest, EditionTableRows)
{
    EXPECT_EQ(ChannelDef::Channels().size(), 16u);
    // An enumerator need not have a row: Find answers nullptr for it, so callers must be ready for
    // that.
    EXPECT_EQ(ChannelDef::Find(ChannelType::RaveloKS), nullptr);
    // The current row follows ClientConfig::Channel, which SetUp left at Belvane_Mi.
    const auto& mi = ChannelDef::CurChannelItem();
    EXPECT_EQ(mi.Name, "Belvane");
    EXPECT_EQ(mi.DirName, "BelvaneMi");
    EXPECT_EQ(mi.BundleId, "com.palmida.tgsh.mi");
    EXPECT_EQ(mi.AndroidMinSdkVersion, 19);
    EXPECT_EQ(mi.AppName, "星弧靶场");
    EXPECT_EQ(ChannelDef::Find(ChannelType::Zentrel)->AppName, "千羽神射");
    EXPECT_EQ(ChannelDef::Find(ChannelType::Ilmo)->ABIType, ABIType::ABI64);
    EXPECT_FALSE(ChannelDef::Find(ChannelType::Belvane_Uc)->AndroidV2SigningEnable);
    EXPECT_EQ(ChannelDef::Find(ChannelType::RaveloGDT)->MicroSDKs.size(), 3u);
    EXPECT_TRUE(ChannelDef::Find(ChannelType::Dev)->MicroSDKs.empty());
    EXPECT_EQ(ChannelTypeName(ChannelType::YouLiangHuiAndroid), "YouLiangHuiAndroid");
}

class NetComponentsTest : public DynConfigTest {
protected:
    void SetUp() override
    {
        DynConfigTest::SetUp();
        // The runtime is emptied before the types are registered, so each test starts with no
        // objects from the one before.
        engine::Runtime::Reset();
        RegisterNetTypes();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the scene objects go first, while the switches and
        // the network they may use are still there.
        engine::Runtime::Reset();
        DynConfigTest::TearDown();
    }
};

TEST_F(NetComponentsTest, RouletteEntryFollowsTheSwitchEachTimeItIsEnabled)
{
    peer->SetSwitchesText(R"({"enableRoulette": false})");
    LoadAndSettle();
    engine::GameObject* entry = engine::GameObject::Create("RouletteEntry");
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    // The holder is inactive while the component is added and wired, so its enable step first runs
    // at SetActive(true), when RouletteObj is already set.
    holder->SetActive(false);
    auto* comp = holder->AddComponent<RouletteEnable>();
    comp->RouletteObj = entry;
    holder->SetActive(true);
    EXPECT_FALSE(entry->activeSelf());

    engine::JsonDocument doc;
    ASSERT_TRUE(engine::JsonDocument::Parse(R"({"enableRoulette": true})", doc));
    // Applies the parsed switches directly, with no fetch, so the only thing that changes here is
    // the switch itself.
    DynConfig::Apply(&doc.root);
    EXPECT_FALSE(entry->activeSelf());  // not until it is enabled again
    // Off and on again is what makes the component read the switch anew; SetEnabled(true) alone
    // would change nothing on one already enabled.
    comp->SetEnabled(false);
    comp->SetEnabled(true);
    EXPECT_TRUE(entry->activeSelf());
}

TEST_F(NetComponentsTest, SelectorsPickByTheEditionTitle)
{
    const auto picture = engine::Sprite::Create(nullptr, engine::Rect{0, 0, 8, 8});
    const auto other = engine::Sprite::Create(nullptr, engine::Rect{0, 0, 4, 4});
    struct Case {
        ChannelType channel;
        bool hasPicture;  // the title's field holds a picture
        bool enabled;     // ObjAutoSelector's result
    };
    // Belvane_Mi shows 星弧靶场 (flag set); Zentrel shows 千羽神射 (no picture: the image empties; flag clear).
    for (const Case& c : {Case{ChannelType::Belvane_Mi, true, true}, Case{ChannelType::Zentrel, false, false}}) {
        // The edition must be chosen before the logo is activated below, since that is when the
        // selectors pick.
        ClientConfig::Channel = c.channel;
        engine::GameObject* logo = engine::GameObject::Create("Logo");
        logo->SetActive(false);
        auto* image = logo->AddComponent<engine::Image>();
        // The image starts with a different sprite, so both outcomes, the picture and nullptr,
        // prove that the selector wrote to it.
        image->SetSprite(other);
        auto* selector = logo->AddComponent<LogoAutoSelector>();
        selector->星弧靶场 = picture;
        // A second title gets the wrong sprite on purpose: a selector that picked by anything but
        // the current title could show it and fail the check.
        selector->微光猎手 = other;
        auto* target = logo->AddComponent<RouletteEnable>();  // any behaviour will do as the switched one
        auto* objSelector = logo->AddComponent<ObjAutoSelector>();
        objSelector->Obj = target;
        objSelector->星弧靶场 = true;
        objSelector->千羽神射 = false;
        logo->SetActive(true);
        EXPECT_EQ(image->sprite(), c.hasPicture ? picture : nullptr) << ChannelTypeName(c.channel);
        EXPECT_EQ(target->enabled(), c.enabled) << ChannelTypeName(c.channel);
    }

    // The scene files name the fields by the titles.
    const engine::TypeInfo* info = engine::TypeRegistry::Find("LogoAutoSelector");
    // Fatal, because the loop below dereferences info.
    ASSERT_NE(info, nullptr);
    for (const char* field : {"微光猎手", "星弧靶场", "千羽神射"}) {
        EXPECT_NE(info->FindField(field), nullptr) << field;
        EXPECT_NE(engine::TypeRegistry::Find("ObjAutoSelector")->FindField(field), nullptr) << field;
    }
    EXPECT_NE(engine::TypeRegistry::Find("RouletteEnable")->FindField("RouletteObj"), nullptr);
}

}  // namespace
