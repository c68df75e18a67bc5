// The player info and rename dialogs in the booted game with the in-process peer: what the info
// dialog shows, its switches reaching the record, the mixer and the peer, and a rename reaching
// the peer's stored record.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerPrivilegeProxy.h"
#include "data/net/ClientConfig.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/LogicUtil.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/GameObject.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/ui/canvas/Canvas.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectTransformUtility.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/NativeUtil.h"
#include "framework/sound/SoundConfig.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/windows/ToastWin.h"
#include "hall/roleinfo/ChangeNameWin.h"
#include "hall/roleinfo/GameSettingView.h"
#include "hall/roleinfo/RoleInfoWin.h"
#include "hall/topbar/TopPlayerInfoWin.h"
#include "server/GameServer.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::Rec;
using Json = nlohmann::json;

// Looks the window up again on each call, so the tests hold no stale pointer and the waiting
// lambdas can call it without capturing anything. The result is dereferenced unchecked, so the
// panel manager has to exist, which means after Boot.
RoleInfoWin& Info()
{
    return *PanelManager::Instance()->GetWindow<RoleInfoWin>();
}
ChangeNameWin& Rename()
{
    // Works as Info() does, for the rename dialog. The manager hands out the window whether or not
    // it is open, so callers wait on IsActive() or IsBindUI() themselves.
    return *PanelManager::Instance()->GetWindow<ChangeNameWin>();
}

std::string TextOf(const engine::Ref<engine::Text>& t)
{
    return t.Get() ? t->text() : "<none>";
}

// Each test calls Boot itself, because the choice of peer differs between tests. The helpers that
// use ASSERT macros return void, as gtest requires, and such a failure leaves only the helper, not
// the test that called it.
class RoleInfoWorld : public ::testing::Test {
protected:
    // With the peer a login can give the player an id and uploads can be read back. Without it the
    // player keeps having no id. The first-run guide is finished here so the tests start from the
    // plain hall.
    void Boot(bool peer)
    {
        gametest::WorldOptions options;
        options.startPeer = peer;
        world = std::make_unique<gametest::GameWorld>(options);
        ASSERT_TRUE(world->BootToHall());
        world->FinishFirstRunGuide();
    }
    void TearDown() override { world.reset(); }

    /// Taps the top bar's player button and waits for the dialog's open animation.
    void OpenFromTopBar()
    {
        TopPlayerInfoWin* bar = PanelManager::Instance()->GetWindow<TopPlayerInfoWin>();
        ASSERT_TRUE(world->RunUntil([&] { return bar->IsActive(); }, 120, "the top bar shows"));
        ASSERT_TRUE(world->Tap("TopPlayerInfo/PlayerBaseView/RolInfoButton"));
        ASSERT_TRUE(world->RunUntil([] { return Info().IsActive(); }, 120, "the player info dialog shows"));
        world->RunSeconds(0.5);
    }
    // Taps the button at the given path and waits until the window has let go of its UI, which is
    // a stronger condition than being inactive. View pointers taken before this call must not be
    // used after it.
    void Close(UIWindow& window, const char* button)
    {
        ASSERT_TRUE(world->Tap(button));
        ASSERT_TRUE(world->RunUntil([&] { return !window.IsBindUI(); }, 120, "the dialog closes"));
    }
    /// Taps the dimmed backdrop near the screen's lower left corner, clear of the panel.
    void CloseByBackdrop(UIWindow& window, const char* root)
    {
        engine::GameObject* go = gametest::GameWorld::Find(root);
        ASSERT_NE(go, nullptr);
        auto* rt = go->GetComponent<engine::RectTransform>();
        // Brings layout and hit areas up to date first, so that the rectangle read below and the
        // tap that follows agree on where the backdrop is.
        engine::Canvas::UpdateLayoutAndHits();
        // The point lies 12 units in from the left and bottom edges, in the rectangle's own space,
        // and is then turned into world and screen coordinates.
        const glm::vec3 at = rt->TransformPoint({rt->rect().xMin() + 12.0f, rt->rect().yMin() + 12.0f, 0.0f});
        world->host().Tap(engine::RectTransformUtility::WorldToScreenPoint(nullptr, at, rt));
        ASSERT_TRUE(world->RunUntil([&] { return !window.IsBindUI(); }, 120, "the dialog closes"));
    }
    /// The peer's stored record of this device, after the requests in flight.
    Json PeerRecord()
    {
        // The wait outlasts the request timeout by five seconds, so even a request that times out
        // has ended. The frames in between let the game handle the replies, and the second wait
        // covers requests started while doing so.
        HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
        world->RunFrames(3);
        HttpViaWebRequest::WaitIdle(HttpViaWebRequest::Timeout() + std::chrono::seconds(5));
        const auto stored = world->peer()->PlayerRecordJson(NativeUtil::GetDeviceId());
        // A device without a record gives a null Json, and calling value() on that throws, so the
        // test fails rather than comparing defaults. This helper needs a world booted with the
        // peer.
        return stored ? Json::parse(*stored) : Json();
    }
    // Gives an empty string when the toast is missing, inactive or without a view, so a comparison
    // with the expected message then fails.
    std::string ToastText()
    {
        ToastWin* toast = PanelManager::Instance()->GetWindow<ToastWin>();
        return toast && toast->IsActive() && toast->mUIResView() ? TextOf(toast->mUIResView()->Text) : "";
    }

    // Null until Boot fills it, and released in TearDown so that the next test builds a fresh
    // world.
    std::unique_ptr<gametest::GameWorld> world;
};

TEST_F(RoleInfoWorld, OpensFromTheTopBarShowingThePlayerAndFollowsGoldPrivilegeAndName)
{
    Boot(true);
    // The login has given the player an id.
    ASSERT_TRUE(world->RunUntil([] { return Rec().Uid != 0; }, 600, "the peer gives an id"));
    OpenFromTopBar();
    // The view is valid only while the dialog stays open, and the checks on it all come before
    // Close.
    RoleInfoBhvr* view = Info().mUIResView();
    ASSERT_NE(view, nullptr);
    PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;

    EXPECT_EQ(TextOf(view->CharNameText), Rec().CharName);
    EXPECT_EQ(TextOf(view->LevelText), std::to_string(base.Level()));
    EXPECT_EQ(TextOf(view->ExpText), "0/15");
    EXPECT_EQ(TextOf(view->UidText), "ID:" + LogicUtil::ConvertBase32Cid(Rec().Uid));
    EXPECT_EQ(TextOf(view->TotalOutputText), "0");
    EXPECT_EQ(TextOf(view->EachSecondOutputText), "1") << "one level-1 gun: 5 gold in 5 s";
    EXPECT_EQ(TextOf(view->OutputText), "0%");
    EXPECT_EQ(TextOf(view->GunSaleText), "0%");
    EXPECT_TRUE(view->ChangeNameButton->gameObject()->activeSelf());

    // Earned gold, a bought privilege and a name from the server refresh the open dialog.
    base.AddGold(engine::Decimal(123456), false);
    // The amount is cut, not rounded: 123456 is 123.456 thousand, which shows as 123.4K where
    // rounding would give 123.5K. No frame runs in between, so the refresh happens within AddGold
    // itself.
    EXPECT_EQ(TextOf(view->TotalOutputText), "123.4K");
    GameDB::Instance().PlayerPrivilegeProxy->BuyPrivilege(101);  // output +5 %
    EXPECT_EQ(TextOf(view->OutputText), "5%");
    EXPECT_EQ(TextOf(view->GunSaleText), "0%");
    Rec().CharName = "abc二货";  // a listed word shows masked
    // The name was written straight into the record, so the event is raised by hand to make the
    // dialog read it again. Each of the two listed characters becomes one asterisk.
    EventManger::Instance().Trigger(EventName::EVENT_CHAR_NAME_CHANGE, {});
    EXPECT_EQ(TextOf(view->CharNameText), "abc**");

    Close(Info(), "RoleInfo/Panel/CloseButton");
    // Its handlers left with the view.
    EXPECT_FALSE(Info().IsRegisterListener());
}

TEST_F(RoleInfoWorld, APlayerWithoutAnIdAndTheEditionWithoutRename)
{
    Boot(false);
    // The channel is static and outlives this test's world, so it is saved here and put back as
    // soon as the dialog is open. A failed ASSERT inside OpenFromTopBar returns only from that
    // helper, so the restoring line still runs.
    const ChannelType channel = ClientConfig::Channel;
    ClientConfig::Channel = ChannelType::Belvane_Uc;
    OpenFromTopBar();
    ClientConfig::Channel = channel;
    RoleInfoBhvr* view = Info().mUIResView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TextOf(view->UidText), "ID:" + LanguageUtil::GetLanguage("UidInexistence"));
    // The channel has already been restored here, so the hidden button shows that its visibility
    // was decided while the dialog opened.
    EXPECT_FALSE(view->ChangeNameButton->gameObject()->activeSelf());
    // The dimmed background outside the panel closes it too.
    CloseByBackdrop(Info(), "RoleInfo");
}

TEST_F(RoleInfoWorld, SwitchesFlipTheRecordAndTheMixerAndEveryCloseUploadsThem)
{
    Boot(true);
    ASSERT_TRUE(world->RunUntil([] { return Rec().Uid != 0; }, 600, "the login"));
    // Each tap flips a switch, so the expectations below hold only if all three start on.
    ASSERT_TRUE(Rec().SoundToggle && Rec().MusicToggle && Rec().ShakeToggle);
    OpenFromTopBar();
    GameSettingView* settings = Info().mUIResView()->gameObject()->GetComponentInChildren<GameSettingView>();
    ASSERT_NE(settings, nullptr);
    // The slider runs opposite to the flag: 0 is on and 1 is off.
    EXPECT_EQ(settings->SoundSlider->value(), 0.0f);  // on

    const char* prefix = "RoleInfo/Panel/GameSettingView/Switches/";
    ASSERT_TRUE(world->Tap(std::string(prefix) + "SoundButton"));
    ASSERT_TRUE(world->Tap(std::string(prefix) + "MusicButton"));
    ASSERT_TRUE(world->Tap(std::string(prefix) + "ShakeButton"));
    EXPECT_FALSE(Rec().SoundToggle);
    EXPECT_FALSE(Rec().MusicToggle);
    EXPECT_FALSE(Rec().ShakeToggle);
    EXPECT_EQ(settings->SoundSlider->value(), 1.0f);
    EXPECT_EQ(settings->MusicSlider->value(), 1.0f);
    EXPECT_EQ(settings->ShakeSlider->value(), 1.0f);
    SoundConfig* config = SoundManager::Instance()->config();
    ASSERT_NE(config, nullptr);
    float sfx = 0, bgm = 0;
    ASSERT_TRUE(SoundManager::GetMixerFloat(config->SFXChannel, "SFXVolume", sfx));
    ASSERT_TRUE(SoundManager::GetMixerFloat(config->BGMToggleChannel, "BGMVolume", bgm));
    // Index 0 of the range is the muted level and index 1 the audible one. Music is read from its
    // toggle channel, and shake has no mixer value to check.
    EXPECT_EQ(sfx, SoundManager::kVolumeRang[0]);
    EXPECT_EQ(bgm, SoundManager::kVolumeRang[0]);
    // Sound on again: a second click flips back.
    ASSERT_TRUE(world->Tap(std::string(prefix) + "SoundButton"));
    EXPECT_TRUE(Rec().SoundToggle);
    ASSERT_TRUE(SoundManager::GetMixerFloat(config->SFXChannel, "SFXVolume", sfx));
    EXPECT_EQ(sfx, SoundManager::kVolumeRang[1]);

    Close(Info(), "RoleInfo/Panel/CloseButton");
    Json peer = PeerRecord();
    // Each default is the opposite of the expected value, so a key missing from the peer's record
    // fails the check too.
    EXPECT_EQ(peer.value("SoundToggle", false), true);
    EXPECT_EQ(peer.value("MusicToggle", true), false);
    EXPECT_EQ(peer.value("ShakeToggle", true), false);

    // A close with no switch touched still sends them (here a value changed behind the dialog).
    Rec().MusicToggle = true;
    // No switch is tapped this time, so the peer can learn the new value only from the upload made
    // on closing.
    OpenFromTopBar();
    Close(Info(), "RoleInfo/Panel/CloseButton");
    peer = PeerRecord();
    EXPECT_EQ(peer.value("MusicToggle", false), true);
}

TEST_F(RoleInfoWorld, ARenameReachesTheRecordTheDialogAndThePeerARefusedOneNothing)
{
    Boot(true);
    ASSERT_TRUE(world->RunUntil([] { return Rec().Uid != 0; }, 600, "the login"));
    OpenFromTopBar();
    ASSERT_TRUE(world->Tap("RoleInfo/Panel/Header/ChangeNameButton"));
    ASSERT_TRUE(world->RunUntil([] { return Rename().IsActive(); }, 120, "the rename dialog shows"));
    world->RunSeconds(0.5);
    EXPECT_TRUE(Info().IsActive());  // left open beneath

    // A copy, so the later check compares with the name as it was before the refused attempt.
    const std::string before = Rec().CharName;
    // The current name is refused and the dialog stays.
    ASSERT_TRUE(world->Tap("ChangeName/Panel/InputField"));
    // Typing goes to the focused field, which is why the field is tapped first.
    world->host().TypeText(before);
    world->RunFrames(2);
    ASSERT_TRUE(world->Tap("ChangeName/Panel/ConfirmButton"));
    world->RunFrames(2);
    EXPECT_EQ(ToastText(), LanguageUtil::GetLanguage("10007"));
    EXPECT_TRUE(Rename().IsActive());
    EXPECT_EQ(Rec().CharName, before);

    // A new name with a leading space (not equal to the current one) is taken as typed.
    engine::InputField* field = Rename().mUIResView()->InputField.Get();
    // The refused name is still in the field and would otherwise stay in front of the newly typed
    // one.
    field->SetText("");
    ASSERT_TRUE(world->Tap("ChangeName/Panel/InputField"));
    world->host().TypeText(" 小明Max");
    world->RunFrames(2);
    EXPECT_EQ(field->text(), " 小明Max");
    ASSERT_TRUE(world->Tap("ChangeName/Panel/ConfirmButton"));
    ASSERT_TRUE(world->RunUntil([] { return !Rename().IsBindUI(); }, 120, "the rename dialog closes"));
    EXPECT_EQ(Rec().CharName, " 小明Max");
    // The player info dialog was open beneath all along, so this shows it refreshed without being
    // reopened.
    EXPECT_EQ(TextOf(Info().mUIResView()->CharNameText), " 小明Max");
    EXPECT_EQ(PeerRecord().value("CharName", std::string()), " 小明Max");

    // Each opening starts with an empty input.
    ASSERT_TRUE(world->Tap("RoleInfo/Panel/Header/ChangeNameButton"));
    ASSERT_TRUE(world->RunUntil([] { return Rename().IsActive(); }, 120, "the rename dialog shows again"));
    EXPECT_EQ(Rename().mUIResView()->InputField->text(), "");
}

// The name rules, through the same check the confirm button runs (the booted game holds the word
// list). Display length: non-ASCII characters and "?" count 2, the limit is 14.
TEST_F(RoleInfoWorld, NameRules)
{
    // No peer is needed, since the check works on the text and the word list alone.
    Boot(false);
    const std::string current = "Lumo1234";
    // The key is the language key of the refusal message, and an empty key means the name is
    // accepted.
    struct Case {
        const char* name;
        std::string input;
        const char* key;
    };
    const Case cases[] = {
        {"7 Chinese characters", "一二三四五六七", ""},
        {"8 Chinese characters", "一二三四五六七八", "10008"},
        {"14 letters", "abcdefghijklmn", ""},
        {"15 letters", "abcdefghijklmno", "10008"},
        {"7 question marks", "???????", ""},
        {"a question mark counts 2", "abcdefghijklm?", "10008"},
        {"empty", "", "10006"},
        {"three spaces", "   ", "10006"},
        {"ideographic spaces", "\u3000\u3000", "10006"},
        {"the current name", current, "10007"},
        {"the current name after a space", " " + current, ""},
        {"right-to-left override", "ab\u202Ecd", "10006"},
        {"left-to-right isolate", "\u2066abc", "10006"},
        {"zero-width space", "a\u200Bb", "10006"},
        {"a tab", "a\tb", "10006"},
        {"not UTF-8", "ab\xff", "10006"},
        {"a listed word", "我是二货", "10006"},
        {"a listed word after full-width letters", "ＡＢ傻子", "10006"},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the case
        // name tells which one failed.
        EXPECT_EQ(ChangeNameWin::CheckName(c.input, current), c.key) << c.name;
    }
}

}  // namespace
