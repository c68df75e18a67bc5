// The hall screen in the booted game: its buttons, the battle and challenge entries, the gun it
// shows and turns, the red dots and tags, the tip line, the banners, the gold rain and the side
// drawer. The player taps and drags through the real pointer input; the clock is the world's.

#include "tests/support/GameWorld.h"
#include "tests/support/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "activities/task/PlayerTaskProxy.h"
#include "activities/task/TaskItem.h"
#include "battle/modes/BattleConfig.h"
#include "battle/modes/PlayerBattleProxy.h"
#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponBase.h"
#include "collection/economy/BagItem.h"
#include "collection/economy/PlayerMixProxy.h"
#include "collection/economy/PlayerSupplyProxy.h"
#include "data/config/AppConst.h"
#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"
#include "data/player/BattleTypes.h"
#include "data/player/ClientDataManager.h"
#include "data/player/GameDB.h"
#include "data/player/PlayerBaseProxy.h"
#include "data/player/PlayerChallengeProxy.h"
#include "data/player/PlayerFreeGoldProxy.h"
#include "data/player/PlayerKVProxy.h"
#include "data/player/PlayerSimpleData.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/HeadlessHost.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/ui/canvas/Camera.h"
#include "engine/ui/canvas/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/gfx/Sprite.h"
#include "engine/ui/text/Text.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/ViewName.h"
#include "hall/screen/HallSideWin.h"
#include "hall/screen/HallWin.h"
#include "hall/videos/MessageChallengeWin.h"
#include "hall/videos/OfflineWin.h"
#include "server/GameServer.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/PointerRows.h"
#include "tests/support/WorldQueries.h"

namespace {

using gametest::GameWorld;
using gametest::Rec;
using gametest::Shown;
using gametest::TextAt;
using gametest::VideoAnswer;
using gametest::WindowShown;

// Runs the booted hall through taps, drags, pauses and clock changes, and checks both what is on
// the screen and what ends up in the player's record. Most tests write the record or the key-value
// store, call Reshow so the hall takes it in, act, and then wait with RunUntil, because windows
// open and close over several frames. The fixture builds a fresh world for each of its tests, and
// the helpers reach that world's data through global singletons, so they are for use after the
// boot. Battles enters and leaves real battles, and LogLines listens to the log where a banner
// leaves no other trace.
PlayerKVProxy& KV()
{
    return *GameDB::Instance().PlayerKVProxy;
}
// The result is dereferenced without a check, so the hall window must already be known to the
// panel manager, as it is after BootToHall.
HallWin& Hall()
{
    return *PanelManager::Instance()->GetWindow<HallWin>();
}

// A missing group gives -1, a value outside the alpha range, so it fails a comparison with 0.0 as
// well as one with 1.0 and cannot pass for a hidden dot.
float AlphaAt(const engine::Ref<engine::CanvasGroup>& group)
{
    const engine::CanvasGroup* g = group.Get();
    return g ? g->alpha : -1.0f;
}

// A missing object reads the same as an inactive one. The flag asked for is the object's own, so a
// hidden parent does not turn the answer to false.
bool ActiveRef(const engine::Ref<engine::GameObject>& object)
{
    const engine::GameObject* o = object.Get();
    return o && o->activeSelf();
}

/// Error and debug lines of the log while a test runs.
struct LogLines {
    // Holds the lines in the order they arrive and whatever their level; the level and the object
    // are passed on but not kept.
    std::vector<std::string> lines;
    // The sink that was in place before. It still receives each line and is put back by the
    // destructor, so two overlapping LogLines must end in the reverse order of their start.
    engine::Debug::Sink previous;
    LogLines()
    {
        // The sink captures this object's address, so a LogLines must stay where it was built
        // until its destructor has removed the sink.
        previous = engine::Debug::SetSink([this](engine::LogLevel level, std::string_view m, const engine::Object* o) {
            lines.emplace_back(m);
            if (previous) previous(level, m, o);
        });
    }
    ~LogLines() { engine::Debug::SetSink(previous); }
    bool Has(const std::string& part) const
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Asking rfind to start at position 0 makes it a test of the line's beginning: "ShowBanner" in
    // the middle of a line does not count. The lines are returned as copies in log order.
    std::vector<std::string> Starting(const std::string& head) const
    {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind(head, 0) == 0) out.push_back(l);
        return out;
    }
};

/// The battles the hall's buttons start in the real battle window, each given up at once by the
/// pause dialog so the hall comes back.
struct Battles {
    // Keeps a reference to the world, so the world must outlive this object.
    explicit Battles(GameWorld& world) : world(world), player(world) {}
    /// Taps the button; true once a battle has opened, been noted and been left.
    bool TapAndLeave(const char* button) { return world.Tap(button) && NoteAndLeave(); }
    /// Waits for a battle the game opens, notes it and leaves it.
    bool NoteAndLeave()
    {
        // On a timeout nothing is added to calls, so a caller that counts the entries sees that no
        // battle came.
        if (!world.RunUntil([] { return gametest::ScriptedPlayer::InBattle(); }, 600, "the battle")) return false;
        // The kind of battle is read while the battle is still open, before QuitBattle leaves it.
        const auto& config = GameDB::Instance().PlayerBattleProxy->BattleConfig();
        calls.emplace_back(config->GamePlayType(), config->GameModeType());
        // EXPECT is used because ASSERT needs a function that returns void. A failure is recorded,
        // and the battle is still left, so that the hall can come back.
        EXPECT_TRUE(world.RunUntil([] { return !Hall().IsActive(); }, 60, "the hall hidden"));
        EXPECT_FALSE(PanelManager::Instance()->GetWindowByName("TopPlayerInfoWin")->IsActive());
        // The hall counts as back when it is active and isCanHide holds too, so that a Reshow or a
        // tap may follow at once.
        return player.QuitBattle() &&
               world.RunUntil([] { return Hall().IsActive() && Hall().isCanHide(); }, 600, "the hall back");
    }
    GameWorld& world;
    gametest::ScriptedPlayer player;
    // Play type and mode of each battle in the order of entry; the tests address them by index,
    // the first at 0.
    std::vector<std::pair<GamePlayType, GameModeType>> calls;
};

class HallScreen : public ::testing::Test {
protected:
    // Booting is kept apart from SetUp so that a test can drop this world and call Boot with other
    // options.
    void SetUp() override { Boot(gametest::WithoutPeer()); }
    void TearDown() override { world.reset(); }

    void Boot(gametest::WorldOptions options)
    {
        // The assignment builds the new world before it would destroy an old one. A test that
        // boots a second time must therefore reset the pointer first, or two worlds would live at
        // once over the same global singletons.
        world = std::make_unique<GameWorld>(options);
        ASSERT_TRUE(world->BootToHall());
        // The first-run guide puts its own target box over the hall, so it is finished before a
        // test taps the hall's buttons.
        world->FinishFirstRunGuide();
    }
    /// Hides the hall and shows it again, as the way back from a battle does.
    void Reshow()
    {
        // Both waits matter: Show follows a hide that has really ended, and the caller gets a hall
        // for which isCanHide holds, ready to be hidden again.
        Hall().Hide();
        ASSERT_TRUE(world->RunUntil([] { return !Hall().IsActive(); }, 60, "the hall hidden"));
        Hall().Show();
        ASSERT_TRUE(world->RunUntil([] { return Hall().IsActive() && Hall().isCanHide(); }, 60, "the hall shown"));
        // Enough for the show to settle, yet well under the 2 seconds after which the attachment
        // box is first checked. TheAttachmentDotWaitsForTheBoxTime relies on that gap.
        world->RunSeconds(0.3);
    }
    // Needs a hall whose view is bound. The reference belongs to the present world, so it has to
    // be taken again after a second Boot.
    HallBhvr& View() { return *Hall().mUIResView(); }

    std::unique_ptr<GameWorld> world;
};

// ----------------------------------------------------------------------------- buttons

TEST_F(HallScreen, EveryButtonOpensItsWindow)
{
    // Two buttons share SelectGunWin, and the setting button leads to RoleInfoWin; a button's name
    // does not tell which window it opens.
    const struct {
        const char* button;
        const char* controller;
    } cases[] = {
        {"Hall/RankButton", "RankWin"},
        {"Hall/LuckyButton", "LuckyWin"},
        {"Hall/SignButton", "SignWin"},
        {"Hall/ShopButton", "ShopWin"},
        {"Hall/TimePropButton", "TimePropWin"},
        {"Hall/TaskButton", "TaskWin"},
        {"Hall/DoubleSpeedButton", "SpeedUpWin"},
        {"Hall/FreeGoldButton", "FreeGoldWin"},
        {"Hall/SettingButton", "RoleInfoWin"},
        {"Hall/ArrowButton", "HallSideWin"},
        {"Hall/AutoMixButton", "SupplyWin"},
        {"Hall/SwitchGunButton", "SelectGunWin"},
        {"Hall/SwitchGunButton2", "SelectGunWin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The window object is there before its view is opened, so it can be fetched first and
        // watched through the tap.
        UIWindow* win = PanelManager::Instance()->GetWindowByName(c.controller);
        ASSERT_NE(win, nullptr);
        ASSERT_TRUE(world->Tap(c.button));
        ASSERT_TRUE(world->RunUntil([&] { return win->IsActive(); }, 60, "the window opens"));
        // The window is hidden directly, not by its close button, so that this loop depends on the
        // hall's buttons alone. The next tap needs the window gone and the hall active again.
        win->Hide();
        ASSERT_TRUE(world->RunUntil([&] { return !win->IsActive(); }, 120, "the window closes"));
        ASSERT_TRUE(world->RunUntil([] { return Hall().IsActive(); }, 120, "the hall shows"));
    }
}

TEST_F(HallScreen, TheBattleButtonHidesTheHallForTheStageOrTheGoldStageAndTheHallComesBack)
{
    // The stage goes into the record before Reshow, as the button's text is drawn from it during
    // the show.
    Rec().Stage = 3;
    Reshow();
    EXPECT_EQ(TextAt("Hall/BattleButton/StageText"), "第3关");
    EXPECT_EQ(TextAt("Hall/BattleButton/LevelDescText"), "普通关卡");
    EXPECT_FALSE(Shown("Hall/GoldeModeEffect"));

    Battles battles(*world);
    ASSERT_TRUE(battles.TapAndLeave("Hall/BattleButton"));
    ASSERT_EQ(battles.calls.size(), 1u);
    EXPECT_EQ(battles.calls[0], std::make_pair(GamePlayType::Stage, GameModeType::Level));
    // NoteAndLeave saw the top bar inactive during the battle; here it must have returned together
    // with the hall.
    EXPECT_TRUE(PanelManager::Instance()->GetWindowByName("TopPlayerInfoWin")->IsActive());

    // The key turns the same button into the entry of a gold stage. The battle noted below keeps
    // the play type Stage, and just its mode changes from Level to Gold.
    KV().Set("ICLIGM", "1");
    Reshow();
    EXPECT_EQ(TextAt("Hall/BattleButton/LevelDescText"), "金币关卡");
    EXPECT_TRUE(Shown("Hall/GoldeModeEffect"));
    ASSERT_TRUE(battles.TapAndLeave("Hall/BattleButton"));
    ASSERT_EQ(battles.calls.size(), 2u);
    EXPECT_EQ(battles.calls[1], std::make_pair(GamePlayType::Stage, GameModeType::Gold));
}

// ----------------------------------------------------------------------------- the shown gun

TEST_F(HallScreen, TheEquippedGunShowsItsNamesAndTurnsWithDragsOnlyWhileTheHallShows)
{
    // Owning guns up to level 10 comes first, so that the switch asks for a gun the player has.
    Rec().MyGunMaxLevel = 10;
    GameDB::Instance().PlayerMixProxy->SwitchEquipGun(10);  // EVENT_SWITCH_GUN
    world->RunFrames(2);
    EXPECT_EQ(TextAt("Hall/SwitchGunButton2/GunNameText"), "铁砧左轮");
    EXPECT_EQ(TextAt("Hall/SwitchGunButton2/GunTypeText"), "左轮手枪");

    // The scene hands out the weapon by a more general type; the cast gives null if something
    // other than a WeaponBase is held.
    auto* weapon = dynamic_cast<WeaponBase*>(SceneControl::instance()->currentWeaponBehaviour());
    ASSERT_NE(weapon, nullptr);
    // The gun stands in the middle of the gun area, in front of the weapon camera.
    engine::Transform* body = weapon->transform()->Find("Body");
    ASSERT_NE(body, nullptr);
    engine::Camera* camera = SceneControl::instance()->WeaponCamera();
    ASSERT_NE(camera, nullptr);
    // Projecting the gun's body through the weapon camera gives screen pixels, which can be
    // compared with the middle of the drag area. The margins of 60 and 90 pixels check where the
    // gun stands, not its exact pose.
    const glm::vec3 projected = camera->WorldToScreenPoint(body->position());
    const glm::vec2 screen(projected.x, projected.y);
    glm::vec2 area;
    ASSERT_TRUE(GameWorld::ScreenPointOf(*GameWorld::Find("Hall/GunModelOperate"), area));
    EXPECT_NEAR(screen.x, area.x, 60.0f);
    EXPECT_NEAR(screen.y, area.y, 90.0f);

    // Used for the failure message alone; the check itself compares quaternions, which have no
    // jump at 180 degrees as an angle has.
    auto yaw = [&] { return glm::degrees(glm::eulerAngles(body->localRotation())).y; };
    world->RunFrames(3);
    // Taken after a few frames of rest, so that the switch of guns is not mistaken for a turn by
    // the drag.
    const glm::quat before = body->localRotation();
    ASSERT_TRUE(world->Drag("Hall/GunModelOperate", "Hall/ShopButton", 8));
    world->RunFrames(3);
    // The dot product of two unit quaternions is the cosine of half the angle between them, and 1
    // means no turn. A distance of 1e-4 from 1 is a turn of about 1.6 degrees, so less than that
    // does not count as turned.
    EXPECT_GT(std::abs(glm::dot(before, body->localRotation()) - 1.0f), 1e-4f) << "turned by the drag, yaw " << yaw();

    Hall().Hide();
    ASSERT_TRUE(world->RunUntil([] { return !Hall().IsActive(); }, 60, "the hall hidden"));
    world->RunFrames(3);
    // A new starting pose is needed, since leaving the hall moves the gun back to the hand. It is
    // read after the hide has ended and three more frames have run.
    const glm::quat hidden = body->localRotation();
    glm::vec2 from = area, to = area + glm::vec2(200.0f, 0.0f);
    // The hall's widgets are hidden now, so the drag goes to the host by raw points: from the
    // middle of the gun area, noted while the hall was on show, 200 pixels to the right.
    world->host().Drag(from, to, 8);
    world->RunFrames(3);
    // The absolute value is taken because a quaternion and its negative are the same rotation. The
    // margin of 1e-5 allows a turn of about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(hidden, body->localRotation())), 1.0f, 1e-5f) << "no turn while hidden";
    // In the battle the gun is back in the hand.
    EXPECT_EQ(weapon->transform()->localPosition(), glm::vec3(0.0f));
}

// ----------------------------------------------------------------------------- challenge

TEST_F(HallScreen, ALockedChallengeIsRefusedWithAToast)
{
    // Stage 9 is the last locked one: the toast below names stage 10 as the one that unlocks the
    // challenge.
    Rec().Stage = 9;
    Reshow();
    EXPECT_TRUE(Shown("Hall/TrainButton/ChallengeLockObj"));
    EXPECT_FALSE(Shown("Hall/TrainButton/ChallengeUnlockObj"));
    ASSERT_TRUE(world->Tap("Hall/TrainButton"));
    ASSERT_TRUE(world->RunUntil([] { return TextAt("Toast/Panel/Text") == "到达第10关解锁挑战模式"; }, 60, "the toast"));
    // Sixty more frames give a battle time to open, should the tap have been let through in spite
    // of the toast.
    world->RunFrames(60);
    EXPECT_FALSE(WindowShown("BattleWin"));
    EXPECT_TRUE(Hall().IsActive());
}

TEST_F(HallScreen, TheDaysFreeEntryGoesStraightInTheNextNeedsAVideoAndTheEntriesAreCounted)
{
    // The record holds what the panel shows, while the keys CN, CR and CPET hold the count of
    // entries, the revives and the time of the last entry. They start as left by yesterday: 4
    // entries, 2 revives and a time 86400 seconds back.
    Rec().Stage = 12;
    Rec().TaskTotalData = "0|0|12345|0|0";
    GameDB::Instance().PlayerTaskProxy->Init();
    KV().Set("CN", "4");
    KV().Set("CR", "2");
    KV().Set("CPET", std::to_string(static_cast<int64_t>(DateTimeUtil::GetTimeNow()) - 86400));  // yesterday
    Reshow();
    EXPECT_TRUE(Shown("Hall/TrainButton/ChallengeUnlockObj"));
    // The text gives the entries left out of the day's allowance: none used yet, so 1/1.
    EXPECT_EQ(TextAt("Hall/TrainButton/ChallengeUnlockObj/ChallengeUnlockTip1"), "今日免费次数：1/1");
    EXPECT_EQ(TextAt("Hall/TrainButton/ChallengeUnlockObj/ChallengeUnlockTip2"), "最高分：12.3K");
    EXPECT_TRUE(Shown("Hall/TrainButton/ChallengeUnlockObj/ChallengeHaveFreeTag"));
    EXPECT_TRUE(Shown("Hall/TrainButton/ChallengeReadPoint"));

    Battles battles(*world);
    // Noted before the tap, so the stored entry time can be compared with it; the 1 second margin
    // covers the frames between the tap and the entry.
    const double entered = DateTimeUtil::GetTimeNow();
    ASSERT_TRUE(battles.TapAndLeave("Hall/TrainButton"));
    ASSERT_EQ(battles.calls.size(), 1u);
    EXPECT_EQ(battles.calls[0], std::make_pair(GamePlayType::Challenge, GameModeType::Challenge));
    // Yesterday's 4 is not carried on to 5: the first entry of a new day starts the count at 1 and
    // clears the revives.
    EXPECT_EQ(KV().Get("CN"), "1");
    EXPECT_EQ(KV().Get("CR"), "0");
    EXPECT_NEAR(std::stod(KV().Get("CPET")), entered, 1.0);

    // A value other than 0 is needed here to tell a second entry, which must leave the revives
    // alone, from a first one, which clears them.
    KV().Set("CR", "3");  // revives of today's first challenge
    Reshow();
    EXPECT_EQ(TextAt("Hall/TrainButton/ChallengeUnlockObj/ChallengeUnlockTip1"), "今日免费次数：0/1");
    EXPECT_FALSE(Shown("Hall/TrainButton/ChallengeUnlockObj/ChallengeHaveFreeTag"));
    EXPECT_TRUE(Shown("Hall/TrainButton/ChallengeUnlockObj/ChallengeNoFreeTag"));
    EXPECT_TRUE(Shown("Hall/TrainButton/ChallengeUnlockObj/ChallengeVideoTag"));
    EXPECT_FALSE(Shown("Hall/TrainButton/ChallengeReadPoint"));

    // The second tap offers an entry for a video; the entry counts on the same day.
    ASSERT_TRUE(world->Tap("Hall/TrainButton"));
    auto* offer = PanelManager::Instance()->GetWindow<MessageChallengeWin>();
    // The pop-up comes up in place of a battle. It must have finished opening before its button is
    // tapped.
    ASSERT_TRUE(world->RunUntil([&] { return offer->IsActive() && offer->isCanHide(); }, 120, "the free-challenge pop-up"));
    world->RunSeconds(0.4);
    EXPECT_EQ(battles.calls.size(), 1u);
    // The answer is queued before the tap that plays the video, so that it is ready when the video
    // asks for it.
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(world->Tap("MessageChallenge/Panel/FreeButton"));
    ASSERT_TRUE(battles.NoteAndLeave());
    ASSERT_EQ(battles.calls.size(), 2u);
    EXPECT_EQ(battles.calls[1], std::make_pair(GamePlayType::Challenge, GameModeType::Challenge));
    // The same day goes on: the count moves from 1 to 2, and the 3 revives stay.
    EXPECT_EQ(KV().Get("CN"), "2");
    EXPECT_EQ(KV().Get("CR"), "3");
}

TEST_F(HallScreen, EntryCountsThatAreNotNumbersStartANewDay)
{
    Rec().Stage = 12;
    Reshow();
    Battles battles(*world);
    // Each pair holds the count and the entry time as stored: a count that is no number, a time
    // that is no number, and both empty. In all three the entry comes out as the first of a day,
    // with CN at 1 and CR cleared from 5 to 0.
    for (const auto& [cn, cpet] : std::vector<std::pair<std::string, std::string>>{{"x7", ""}, {"3", "soon"}, {"", ""}}) {
        SCOPED_TRACE(cn + " / " + cpet);
        KV().Set("CN", cn);
        KV().Set("CPET", cpet);
        KV().Set("CR", "5");
        // The pass before has spent the free entry. Without this reset the next tap would open the
        // video offer and no battle would come.
        Rec().ChallengeUseCnt = 0;
        ASSERT_TRUE(battles.TapAndLeave("Hall/TrainButton"));
        EXPECT_EQ(KV().Get("CN"), "1");
        EXPECT_EQ(KV().Get("CR"), "0");
    }
    // An empty entry time counts as now: the count goes on.
    KV().Set("CN", "2");
    KV().Set("CPET", "");
    Rec().ChallengeUseCnt = 0;
    // With a readable count of 2 and no time, the entry is added to the running day and gives 3,
    // not a new 1.
    ASSERT_TRUE(battles.TapAndLeave("Hall/TrainButton"));
    EXPECT_EQ(KV().Get("CN"), "3");
}

TEST_F(HallScreen, MoreEntriesThanTheDayAllowsShowNoneLeft)
{
    Rec().Stage = 12;
    // Three entries against an allowance of one: the difference of -2 must be shown as 0, neither
    // as a negative number nor as a wrapped unsigned one.
    Rec().ChallengeUseCnt = 3;
    Rec().ChallengeUseTime = engine::DateTime::Now();
    Reshow();
    EXPECT_EQ(TextAt("Hall/TrainButton/ChallengeUnlockObj/ChallengeUnlockTip1"), "今日免费次数：0/1");
}

TEST(HallScreenMidnight, EveryListenerOfTheNewDayReadsItsClearedCountAndThePanelOffersTheFreeEntryAgain)
{
    // The clock starts two minutes before midnight, so this test needs a world of its own and
    // cannot use the fixture, whose SetUp boots with the usual options. The remaining minutes
    // leave time to spend the day's free entry before the day changes.
    gametest::WorldOptions options = gametest::WithoutPeer();
    options.hour = 23;
    options.minute = 58;
    GameWorld world(options);
    ASSERT_TRUE(world.BootToHall());
    world.FinishFirstRunGuide();
    Rec().Stage = 12;
    HallWin& hall = Hall();
    hall.Hide();
    ASSERT_TRUE(world.RunUntil([&] { return !hall.IsActive(); }, 60, "the hall hidden"));
    hall.Show();
    ASSERT_TRUE(world.RunUntil([&] { return hall.IsActive() && hall.isCanHide(); }, 60, "the hall shown"));
    Battles battles(world);
    // Spends the free entry of the old day, so that the 0/1 below can turn into 1/1 at midnight.
    ASSERT_TRUE(battles.TapAndLeave("Hall/TrainButton"));
    ASSERT_EQ(battles.calls.size(), 1u);
    EXPECT_EQ(TextAt("Hall/TrainButton/ChallengeUnlockObj/ChallengeUnlockTip1"), "今日免费次数：0/1");

    // Both daily counts raise the new day; at each raise every count already reads 0.
    struct Seen {
        // The two daily counts as the proxies give them at the moment of the raise, next to the
        // text the hall shows at that same moment.
        uint32_t challenge, freeGold;
        std::string panel;
    };
    std::vector<Seen> seen;
    // The address serves as the key under which the handler is registered and later removed; the
    // value is not used.
    int tag = 0;
    // The handler writes into locals of this test, so it has to be unregistered before they go out
    // of scope. The removal below finds it by the same key and number and passes an empty
    // function.
    EventManger::Instance().Register(EventName::EVENT_ZERO_REFRESH, EventFunc::Keyed(&tag, 0, [&](const engine::Args&) {
                                         seen.push_back({GameDB::Instance().PlayerChallengeProxy->AlreadUseTime(),
                                                         GameDB::Instance().PlayerFreeGoldProxy->AlreadUseTime(),
                                                         TextAt("Hall/TrainButton/ChallengeUnlockObj/ChallengeUnlockTip1")});
                                     }));
    // A use of the free gold dated today gives the second daily count something to clear, so that
    // midnight brings two raises and not just one.
    Rec().FreeGoldUseCnt = 1;
    Rec().FreeGoldUseTime = engine::DateTime::Now();
    ASSERT_TRUE(world.RunUntil([&] { return seen.size() >= 2; }, 20000, "both midnight raises"));
    EventManger::Instance().Unregister(EventName::EVENT_ZERO_REFRESH, EventFunc::Keyed(&tag, 0, {}));
    // Already at the first raise both counts must read 0. If one count were cleared after the
    // other's raise, a listener drawing from both would show a stale number.
    for (const Seen& s : seen) {
        EXPECT_EQ(s.challenge, 0u);
        EXPECT_EQ(s.freeGold, 0u);
    }
    // The text is checked at the second raise because this listener may run before the hall's own
    // at the first one, and would then still see 0/1.
    EXPECT_EQ(seen[1].panel, "今日免费次数：1/1") << "the hall redrew at the first raise";
    EXPECT_TRUE(Shown("Hall/TrainButton/ChallengeUnlockObj/ChallengeHaveFreeTag"));

    // Four revives are stored so that their return to 0 shows the entry after midnight was taken
    // as the first of a new day.
    KV().Set("CR", "4");
    ASSERT_TRUE(battles.TapAndLeave("Hall/TrainButton"));
    ASSERT_EQ(battles.calls.size(), 2u) << "the new day's free entry";
    EXPECT_EQ(KV().Get("CN"), "1");
    EXPECT_EQ(KV().Get("CR"), "0");
}

// ----------------------------------------------------------------------------- side drawer

TEST_F(HallScreen, TheSideDrawerOpensWithTheArrowAndClosesFully)
{
    auto* side = PanelManager::Instance()->GetWindow<HallSideWin>();
    ASSERT_NE(side, nullptr);
    // The recorder lives inside the lambda, so the events of one opening are not counted for the
    // next. The wait for isCanHide comes before the drawer's buttons are tapped.
    auto open = [&] {
        gametest::EventRecorder tips(EventName::EVENT_TASK_TIP);
        EXPECT_TRUE(world->Tap("Hall/ArrowButton"));
        EXPECT_TRUE(world->RunUntil([&] { return side->IsActive() && side->isCanHide(); }, 120, "the drawer opens"));
        world->RunSeconds(0.3);
        EXPECT_GE(tips.calls.size(), 1u) << "the drawer asks the task book for its dots";
    };
    // Waits until the view is unbound, which asks for more than an inactive window: a drawer that
    // is hidden with its view still bound does not count as closed.
    auto closed = [&] { return world->RunUntil([&] { return !side->IsBindUI(); }, 120, "the drawer's view destroyed"); };

    open();
    ASSERT_TRUE(world->Tap("HallSide/Panel/NoticeButton"));
    ASSERT_TRUE(world->Tap("HallSide/Panel/MailButton"));
    world->RunFrames(10);
    EXPECT_TRUE(side->IsActive()) << "notices and mail do nothing";
    ASSERT_TRUE(world->Tap("HallSide/Panel/ArrowButton"));
    ASSERT_TRUE(closed());

    open();
    ASSERT_TRUE(world->Tap("HallSide"));  // the dimmed backdrop beside the panel
    ASSERT_TRUE(closed());

    open();
    // The drawer closes first and the player info comes up after it. That window is then hidden
    // directly, so that the arrow can be tapped for the last opening.
    ASSERT_TRUE(world->Tap("HallSide/Panel/SettingButton"));
    ASSERT_TRUE(closed());
    UIWindow* role = PanelManager::Instance()->GetWindowByName("RoleInfoWin");
    ASSERT_TRUE(world->RunUntil([&] { return role->IsActive(); }, 120, "the player info"));
    role->Hide();
    ASSERT_TRUE(world->RunUntil([&] { return !role->IsActive(); }, 120, "the player info closes"));

    open();
    // Kept for the end, because the task window stays open afterwards and would lie over the
    // arrow.
    ASSERT_TRUE(world->Tap("HallSide/Panel/TaskButton"));
    ASSERT_TRUE(closed());
    UIWindow* task = PanelManager::Instance()->GetWindowByName("TaskWin");
    ASSERT_TRUE(world->RunUntil([&] { return task->IsActive(); }, 60, "the task window"));
}

// ----------------------------------------------------------------------------- show and hide

TEST_F(HallScreen, ShowsAndHidesLeaveOneRegistrationPerHandlerAndOneBoxTimer)
{
    EventManger& bus = EventManger::Instance();
    // The order matters: the checks at the end use position 0 for the gun's rotation and position
    // 7 for the new day. A new event belongs at the end of the list.
    const char* shown[] = {EventName::EVENT_OPERATE_GUN_MODEL_ROTATE,
                           EventName::EVENT_UNLOCK_GUN_EFFECT_TAG_CHANGE,
                           EventName::EVENT_GAME_UI_SHOW,
                           EventName::EVENT_GAME_UI_HIDE,
                           EventName::EVENT_APPLICATION_RESUME,
                           EventName::EVENT_SUPPLY_AUTO_MIX_BEGIN,
                           EventName::EVENT_SUPPLY_AUTO_MIX_END,
                           EventName::EVENT_ZERO_REFRESH,
                           EventName::EVENT_SWITCH_GUN,
                           EventName::EVENT_BATTLE_RETURN_HALL};
    Reshow();  // every window the hall brings along has been shown once
    std::vector<int> first;
    for (const char* e : shown) first.push_back(bus.HandlerCount(e));
    // Running and waiting timers are added up, so a timer that passes from one list to the other
    // does not change the number.
    const int timers = TimerManager::Instance()->RunningCount() + TimerManager::Instance()->WaitingCount();
    // Five rounds make a leak plain: a handler added at each show and not removed at the hide
    // would bring a count of 1 to 6.
    for (int i = 0; i < 5; ++i) Reshow();
    for (size_t i = 0; i < std::size(shown); ++i) EXPECT_EQ(bus.HandlerCount(shown[i]), first[i]) << shown[i];
    EXPECT_EQ(TimerManager::Instance()->RunningCount() + TimerManager::Instance()->WaitingCount(), timers);
    ASSERT_NE(Hall().mCheckPendantBoxRedTagTimer, nullptr);

    // Hidden, the show's own handlers and the timer are gone.
    Hall().Hide();
    ASSERT_TRUE(world->RunUntil([] { return !Hall().IsActive(); }, 60, "the hall hidden"));
    EXPECT_EQ(Hall().mCheckPendantBoxRedTagTimer, nullptr);
    // Exactly one handler fewer, not none at all, since other listeners of the event may stay
    // registered while the hall is hidden.
    EXPECT_EQ(bus.HandlerCount(EventName::EVENT_OPERATE_GUN_MODEL_ROTATE), first[0] - 1);
    EXPECT_EQ(bus.HandlerCount(EventName::EVENT_ZERO_REFRESH), first[7]) << "the listen table stays";
}

// ----------------------------------------------------------------------------- tips

TEST_F(HallScreen, QueuedTipsShowOneASecondWithOneDriver)
{
    EventManger& bus = EventManger::Instance();
    // Just adds to the queue; nothing shows until EVENT_TRIGGER_HALL_TIP is raised.
    auto tip = [](int id) { EventManger::Instance().Trigger(EventName::EVENT_PUSH_HALL_TIP, {engine::Value(id)}); };
    // The same tip is queued twice, followed by another. The checks below find the second text
    // after about one second, so the repeated tip takes up a single turn.
    tip(100010);
    tip(100010);
    tip(100008);
    bus.Trigger(EventName::EVENT_TRIGGER_HALL_TIP);
    world->RunFrames(2);
    EXPECT_TRUE(Shown("Hall/HallTip"));
    EXPECT_EQ(TextAt("Hall/HallTip/HallTipText"), "自动合成已开启");
    // The text is there after two frames, while the picture is waited for, as it may arrive later.
    ASSERT_TRUE(world->RunUntil(
        [&] {
            const engine::Image* image = View().HallTipImage.Get();
            return image && image->sprite() && image->sprite()->texturePath().find("automix") != std::string::npos;
        },
        60, "the auto-merge picture"));
    world->RunSeconds(0.5);
    // A second driver started here, half a second into the first tip, would move the queue on at
    // its own beat as well and cut the next tip short.
    bus.Trigger(EventName::EVENT_TRIGGER_HALL_TIP);  // a second trigger while a tip shows
    EXPECT_EQ(TextAt("Hall/HallTip/HallTipText"), "自动合成已开启");
    // Counted from the first trigger, and leaving out the wait for the picture, the checks fall at
    // about 0.5, 1.1, 1.8 and 2.2 seconds. The first tip is still up at 0.5, the second one at 1.1
    // and 1.8, and the line is gone at 2.2.
    world->RunSeconds(0.6);
    EXPECT_EQ(TextAt("Hall/HallTip/HallTipText"), "金币产出提升中");
    world->RunSeconds(0.7);
    EXPECT_TRUE(Shown("Hall/HallTip")) << "still one tip a second";
    world->RunSeconds(0.4);
    EXPECT_FALSE(Shown("Hall/HallTip"));

    bus.Trigger(EventName::EVENT_TRIGGER_HALL_TIP);
    world->RunFrames(2);
    EXPECT_FALSE(Shown("Hall/HallTip")) << "an empty queue only hides the line";
    // A tip without an item row shows its text with the empty icon.
    tip(424242);
    // An id with no text of its own shows the key it was looked up by, here HallTip_424242.
    bus.Trigger(EventName::EVENT_TRIGGER_HALL_TIP);
    world->RunFrames(2);
    EXPECT_EQ(TextAt("Hall/HallTip/HallTipText"), "HallTip_424242");
}

// ----------------------------------------------------------------------------- banners

struct BannerCase {
    const char* name;
    // The order counts: the first is opened from the hall, the later ones through their window
    // objects. LevelUpWin can stand just in first place, as it needs a merge on the uncovered
    // board.
    std::vector<const char*> open;  // windows open over the hall, by controller
    // True for a short pause without the offline pop-up; false for a long one, where closing the
    // pop-up is the moment under test.
    bool resume;                    // else the offline pop-up closes
    std::string banner;             // "" for none
};

TEST_F(HallScreen, TheBannerAfterTheOfflinePopupOrAResumeFollowsTheOpenWindows)
{
    // Where two windows are open, the first of the list decides: sign-in before the shop gives
    // Sign, and speed-up before the timed props gives AddSpeed. The level-up has no banner, and
    // the shop behind it does not step in.
    const BannerCase cases[] = {
        {"offline, sign-in and shop open", {"SignWin", "ShopWin"}, false, "Sign"},
        {"offline, none open", {}, false, ""},
        {"offline, level-up and shop open", {"LevelUpWin", "ShopWin"}, false, ""},
        {"resume, level-up and shop open", {"LevelUpWin", "ShopWin"}, true, ""},
        {"resume, shop open", {"ShopWin"}, true, "Shop"},
        {"resume, speed-up and timed props open", {"SpeedUpWin", "TimePropWin"}, true, "AddSpeed"},
    };
    auto window = [](const char* controller) { return PanelManager::Instance()->GetWindowByName(controller); };
    // The hall's button of each window; the level-up has none: a merge on the board that
    // raises the level opens it.
    const std::map<std::string, const char*> buttons = {{"SignWin", "Hall/SignButton"},
                                                        {"ShopWin", "Hall/ShopButton"},
                                                        {"SpeedUpWin", "Hall/DoubleSpeedButton"},
                                                        {"TimePropWin", "Hall/TimePropButton"}};
    OfflineWin* offline = PanelManager::Instance()->GetWindow<OfflineWin>();
    PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;
    // Guns up to level 30 owned before, so a merge into level 4 opens no new-gun window first.
    Rec().MyGunMaxLevel = 30;
    // Raises the player by one level through a real merge. Its ASSERTs leave just this lambda, so
    // the caller has to look at HasFatalFailure afterwards.
    auto mergeToTheNextLevel = [&] {
        // Two guns of level 3, in the slots Bag0 and Bag1, which the drag below merges into one of
        // level 4.
        gametest::FillProducingSlots(2, 3);
        // One experience point short of the next level: the merge's experience crosses it.
        const Configs::PlayerLevelData* row =
            GameConfigManager::Instance().CfgPlayerLevel->Item(std::to_string(base.Level()));
        ASSERT_NE(row, nullptr);
        using engine::Decimal;
        // Say the next level needs 100 and the player has 30: 70 are missing, 69 are added, and
        // the player stands at 99. Any experience from the merge then reaches the next level.
        const Decimal missing = Decimal::SaturatingSubtract(row->nextLevelExp, base.Exp());
        base.AddExp(Decimal::SaturatingSubtract(missing, Decimal(1)));
        // Read after the experience was added, so the comparison below counts the rise that comes
        // from the merge alone.
        const uint32_t level = base.Level();
        world->RunFrames(2);
        ASSERT_TRUE(world->Drag("Hall/GunBag/BagContainer/Bag1", "Hall/GunBag/BagContainer/Bag0"));
        ASSERT_EQ(base.Level(), level + 1) << "the merge raises the level";
    };
    for (const BannerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reshow();  // a fresh open-window list
        // The first window by its button on the hall; the hall's buttons lie under it, so a
        // second one opens the way a feature inside the first opens it, by its window.
        for (const char* w : c.open) {
            // A string is built because comparing two char pointers compares their addresses. The
            // comparison with front() can do without, since w is itself an element of that list.
            if (std::string(w) == "LevelUpWin") {
                ASSERT_EQ(w, c.open.front()) << "the board lies under any window";
                mergeToTheNextLevel();
                // Stops the test when the level-up could not be brought about; the wait below
                // would otherwise run out and hide the real cause.
                if (HasFatalFailure()) return;
            } else if (w == c.open.front()) {
                ASSERT_TRUE(world->Tap(buttons.at(w)));
            } else {
                // Opened by its object, as the first window already covers the button.
                window(w)->Show();
            }
            ASSERT_TRUE(world->RunUntil([&] { return window(w)->IsActive(); }, 300, w));
        }
        world->RunSeconds(0.5);
        if (!c.resume) {
            // Five minutes away: the offline pop-up comes with the return.
            world->host().PauseFor(static_cast<double>(AppConst::OfflineTime) + 1.0);
            ASSERT_TRUE(world->RunUntil([&] { return offline->IsActive() && offline->isCanHide(); }, 300, "the pop-up"));
            world->RunSeconds(0.5);
        }
        // Listening starts after the windows and the pop-up have opened, so that a banner shown by
        // those is not counted. What remains is what the resume or the closing of the pop-up asks
        // for.
        LogLines log;
        if (c.resume) {
            // One second away is far below the offline limit, so the hall gets a resume and no
            // pop-up stands in between.
            world->host().PauseFor(1.0);
            world->RunFrames(3);
        } else {
            // The close button may not take a tap as soon as the pop-up is up, so it is waited
            // for.
            ASSERT_TRUE(world->RunUntil([] { return gametest::ScriptedPlayer::Touchable("Offline/Panel/CloseButton"); }, 300,
                                        "the pop-up's close"));
            ASSERT_TRUE(world->Tap("Offline/Panel/CloseButton"));
            ASSERT_TRUE(world->RunUntil([&] { return !offline->IsActive(); }, 300, "the pop-up closes"));
            world->RunFrames(2);
        }
        const auto shown = log.Starting("ShowBanner");
        if (c.banner.empty()) {
            EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown[0]);
        } else {
            // Exactly one request for a banner is expected; a second one would mean that two
            // listeners had answered the same return.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(c.banner), std::string::npos) << shown[0];
        }
        // Everything opened is hidden and waited for, as a window left open would take part in
        // choosing the next case's banner.
        for (const char* w : c.open) window(w)->Hide();
        ASSERT_TRUE(world->RunUntil(
            [&] { return std::none_of(c.open.begin(), c.open.end(), [&](const char* w) { return window(w)->IsActive(); }); },
            300, "the windows close"));
    }
    // Hiding the hall takes its banner down.
    LogLines log;
    Hall().Hide();
    world->RunFrames(20);
    EXPECT_FALSE(log.Starting("HideBanner").empty());
}

// ----------------------------------------------------------------------------- dots and tags

TEST_F(HallScreen, RedDotsAndTagsFollowTheirFeatures)
{
    // The sign-in check asks the server for its day: a world with the peer, its clock the game's.
    world.reset();
    // The default options bring the peer that SetUp leaves out. The old world has been dropped
    // just before, so that two do not exist at once.
    Boot(gametest::WorldOptions{});
    // Ticks are steps of 100 nanoseconds, 10,000,000 to the second. Taking off the epoch's ticks
    // first turns the game's clock into Unix seconds.
    const int64_t game = (world->host().utcNowTicks() - engine::DateTime::UnixEpochTicks) / 10'000'000;
    // The offset is the game's time less the machine's: a game clock two hours ahead gives 7200.
    // Without it the server could see another day than the game and refuse or repeat the sign-in.
    world->peer()->SetClockOffset(std::chrono::seconds(game - static_cast<int64_t>(std::time(nullptr))));
    // Taken after the second boot, since the view of the dropped world no longer exists.
    HallBhvr& view = View();

    // Speed-up: "X2" with its tag while none runs; a portion bought in its window counts down on
    // the button.
    EXPECT_EQ(TextAt("Hall/DoubleSpeedButton/Time/SpeedUpTime"), "X2");
    EXPECT_TRUE(ActiveRef(view.SpeedUpTag));
    // Gems to pay for the portion bought in the speed-up window.
    Rec().Gem = 40;
    ASSERT_TRUE(world->Tap("Hall/DoubleSpeedButton"));
    ASSERT_TRUE(world->RunUntil([] { return gametest::ScriptedPlayer::Touchable("SpeedUp/Panel/BuyButton"); }, 300,
                                "the speed-up window"));
    ASSERT_TRUE(world->Tap("SpeedUp/Panel/BuyButton"));
    ASSERT_TRUE(world->Tap("SpeedUp/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("SpeedUpWin") && Hall().IsActive(); }, 300, "the window closed"));
    EXPECT_FALSE(ActiveRef(view.SpeedUpTag));
    // After 25 seconds 125 are left, shown as minutes and seconds: 02:05.
    world->RunSeconds(25.0);
    EXPECT_EQ(TextAt("Hall/DoubleSpeedButton/Time/SpeedUpTime"), "02:05");
    // More than an hour left (no purchase holds that much; a save from before the cap does):
    // the hours show.
    Rec().SpeedUpRemainingSecond = 3726.0;
    // One second off 3726 leaves 3725, which is 1 hour, 2 minutes and 5 seconds, so the text grows
    // by a field for the hours.
    world->RunSeconds(1.0);
    EXPECT_EQ(TextAt("Hall/DoubleSpeedButton/Time/SpeedUpTime"), "01:02:05");

    // Sign-in: six days signed, the last yesterday; today's seventh day, a muzzle effect, can be
    // signed. Signed by the calendar's button, the dot goes and the effect tags the gun viewer.
    Rec().Signature = 6;
    // All three times are set to the same moment a day back, so that the record does not
    // contradict itself about when the last day was signed.
    Rec().SignatureTime = engine::DateTime::Now().AddHours(-24.0);
    Rec().ViewSignatureTime = Rec().SignatureTime;
    Rec().FSignatureTime = Rec().SignatureTime;
    // Wheel: one free roll left.
    Rec().LuckDraw = 1;
    Reshow();
    // Waited for, not checked at once: the dot depends on the server's answer.
    ASSERT_TRUE(world->RunUntil([&] { return ActiveRef(view.SignTip); }, 300, "the sign-in dot"));
    EXPECT_TRUE(ActiveRef(view.LuckyTip));
    EXPECT_FALSE(ActiveRef(view.NewGunEffectTag));
    ASSERT_TRUE(world->Tap("Hall/SignButton"));
    ASSERT_TRUE(world->RunUntil([] { return gametest::ScriptedPlayer::Touchable("Sign/Panel/SignBtn"); }, 600,
                                "the calendar open to sign"));
    ASSERT_TRUE(world->Tap("Sign/Panel/SignBtn"));
    world->RunSeconds(0.5);
    ASSERT_TRUE(world->Tap("Sign/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("SignWin") && Hall().IsActive(); }, 300, "the calendar closed"));
    EXPECT_EQ(Rec().Signature, 7u);
    // The dot goes over some frames after the signing too, while the record and the unlocked
    // effect must be right by now.
    EXPECT_TRUE(world->RunUntil([&] { return !ActiveRef(view.SignTip); }, 300, "the sign-in dot gone"));
    EXPECT_TRUE(GameDB::Instance().PlayerMixProxy->IsUnlockWeaEff(200002));
    EXPECT_TRUE(ActiveRef(view.NewGunEffectTag)) << "the new muzzle effect tags the gun viewer";

    // The wheel's free roll spent by its video: no dot.
    ASSERT_TRUE(world->Tap("Hall/LuckyButton"));
    // Queued before the button is tapped, as the wheel's roll is paid for by the video's success.
    world->video().Push(VideoAnswer::Success);
    ASSERT_TRUE(
        world->RunUntil([] { return gametest::ScriptedPlayer::Touchable("Lucky/Panel/FreeVideoBtn"); }, 600, "the wheel"));
    ASSERT_TRUE(world->Tap("Lucky/Panel/FreeVideoBtn"));
    ASSERT_TRUE(world->RunUntil([] { return gametest::ScriptedPlayer::Touchable("ReceiveLucky/Panel/ConfirmButton"); }, 900,
                                "the prize"));
    ASSERT_TRUE(world->Tap("ReceiveLucky/Panel/ConfirmButton"));
    world->RunSeconds(1.0);
    EXPECT_EQ(Rec().LuckDraw, 0u);
    EXPECT_FALSE(ActiveRef(view.LuckyTip));
    ASSERT_TRUE(world->RunUntil([] { return gametest::ScriptedPlayer::Touchable("Lucky/Panel/CloseButton"); }, 600,
                                "the wheel's close"));
    ASSERT_TRUE(world->Tap("Lucky/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("LuckyWin") && Hall().IsActive(); }, 300, "the wheel closed"));

    // Tasks: guns bought and merged on the board until a task can be collected, then collected
    // by its row.
    EXPECT_EQ(AlphaAt(view.TaskTip), 0.0f);
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    // A large sum, so that the purchases in the loop below do not stall for want of gold.
    GameDB::Instance().PlayerBaseProxy->AddGold(engine::Decimal(100000000), false);
    // The pop-ups a new gun or a level brings, taken by their plain buttons.
    auto takePopUps = [&] {
        // Goes round until a pass finds nothing to tap. At most one button is tapped in a pass,
        // and the list is then read from its start, because closing one pop-up may uncover
        // another.
        for (bool took = true; took;) {
            took = false;
            for (const char* button :
                 {"GunUnlock/Panel/SingleBtn", "LevelUp/Panel/GetButton", "CommonReward/Panel/GetButton"}) {
                if (!took && gametest::ScriptedPlayer::Touchable(button)) {
                    took = world->Tap(button);
                    world->RunSeconds(0.6);
                }
            }
        }
    };
    // Ends as soon as the task dot is fully visible. The limit of 200 rounds stops a run in which
    // no task gets done, and the ASSERT after the loop then reports it.
    for (int round = 0; round < 200 && AlphaAt(view.TaskTip) != 1.0f; ++round) {
        takePopUps();
        int from = -1, to = -1;
        // Looks for the first two slots with the same plain gun. With equal guns in slots 2 and 5
        // it gives to = 2 and from = 5, so the gun of the higher slot is dragged onto the lower.
        // Setting from ends both loops.
        for (int a = 0; a < 12 && from < 0; ++a)
            for (int b = a + 1; b < 12 && from < 0; ++b) {
                const BagItem* x = mix.GetBagByIndex(a);
                const BagItem* y = mix.GetBagByIndex(b);
                if (x && y && x->IsHavePlainGun() && y->IsHavePlainGun() && x->GunId() == y->GunId()) {
                    from = b;
                    to = a;
                }
            }
        // A merge goes before a purchase because it frees a slot; buying first could fill all
        // twelve and leave no room for another gun.
        if (from >= 0) {
            ASSERT_TRUE(world->Drag("Hall/GunBag/BagContainer/Bag" + std::to_string(from),
                                    "Hall/GunBag/BagContainer/Bag" + std::to_string(to)));
        } else {
            ASSERT_TRUE(world->Tap("Hall/GunBag/CallButton"));
        }
        world->RunSeconds(0.6);
    }
    ASSERT_EQ(AlphaAt(view.TaskTip), 1.0f) << "a task done by buying and merging";
    world->RunSeconds(1.0);
    // The last merge may have raised a pop-up of its own, which would lie over the task button.
    takePopUps();
    ASSERT_TRUE(world->Tap("Hall/TaskButton"));
    ASSERT_TRUE(world->RunUntil([] { return WindowShown("TaskWin"); }, 300, "the task window"));
    world->RunSeconds(1.0);
    // Every row that can be collected, on both tabs, brought into view and collected by its
    // receive button; a collect can finish another task, so the lists are read until none is left.
    PlayerTaskProxy& book = *GameDB::Instance().PlayerTaskProxy;
    int collected = 0;
    // Repeats as long as a pass over both tabs has collected something. The limit of 40 keeps a
    // row that stays collectable from holding the test here for good.
    for (bool again = true; again && collected < 40;) {
        again = false;
        for (const char* list : {"DailyScroll", "AchievementScroll"}) {
            // A collect and its pop-ups leave the task window open (a row finished by the other
            // tab's collect offers its claim, not the go button that leaves for the hall).
            ASSERT_TRUE(WindowShown("TaskWin")) << "after " << collected << " collects";
            // The first letter tells the two lists apart: D stands for DailyScroll, anything else
            // for the achievements. The tab has to be open before its rows can be reached.
            ASSERT_TRUE(
                world->Tap(std::string("Task/Panel/Tabs/") + (list[0] == 'D' ? "DailyToggle" : "AchievementToggle")));
            world->RunSeconds(0.5);
            auto* loop = GameWorld::Find(std::string("Task/Panel/") + list)->GetComponent<engine::LoopVerticalScrollRect>();
            ASSERT_NE(loop, nullptr) << list;
            // The rows are fetched again on each visit, because a collect can change both their
            // order and their states.
            const auto& rows = list[0] == 'D' ? book.GetDailyTaskList(false) : book.GetAchieveTaskList(false);
            for (int index = 0; index < static_cast<int>(rows.size()); ++index) {
                // State 1 marks a row whose reward can be collected; other rows are passed over.
                if (book.GetTaskStateById(rows[static_cast<size_t>(index)].first) != 1) continue;
                // The scroll view reuses its row objects, so the row is brought into view by its
                // index and is used at once.
                TaskItem* row = gametest::RowAt<TaskItem>(*world, loop, index);
                ASSERT_NE(row, nullptr) << list << " row " << index;
                ASSERT_TRUE(gametest::TapObject(*world, row->ReceiveBtn->gameObject(), 30));
                world->RunSeconds(2.0);
                takePopUps();
                ++collected;
                again = true;
                // After a collect the list may have changed, so its indexes are not used any
                // further; the outer loop reads it anew.
                break;
            }
        }
    }
    EXPECT_GE(collected, 1);
    ASSERT_TRUE(world->Tap("Task/Panel/CloseButton"));
    ASSERT_TRUE(world->RunUntil([] { return !WindowShown("TaskWin") && Hall().IsActive(); }, 300, "the task window closed"));
    EXPECT_EQ(AlphaAt(view.TaskTip), 0.0f) << "everything collected";

    // Auto merge: the dot while it does not run.
    EXPECT_TRUE(ActiveRef(view.AutoMixRedPoint));
    GameDB::Instance().PlayerSupplyProxy->SupplyAutoMix();  // EVENT_SUPPLY_AUTO_MIX_BEGIN
    EXPECT_FALSE(ActiveRef(view.AutoMixRedPoint));
    // The remaining time is emptied before the end is raised by hand, so that the record agrees
    // with the event when the hall looks at it.
    Rec().SupplyAutoMixSecond = 0.0;
    EventManger::Instance().Trigger(EventName::EVENT_SUPPLY_AUTO_MIX_END);
    EXPECT_TRUE(ActiveRef(view.AutoMixRedPoint));
}

TEST_F(HallScreen, TheShopDotComesWithTheGoldForAPrivilege)
{
    Rec().CharLevel = 1;
    // No gun on the board: its output would add to the gold counted here.
    PlayerMixProxy& mix = *GameDB::Instance().PlayerMixProxy;
    for (const auto& slot : mix.BagItems())
        if (slot->IsHaveGun()) mix.DestroyGun(static_cast<int>(slot->Index));
    PlayerBaseProxy& base = *GameDB::Instance().PlayerBaseProxy;
    // Spends whatever the player has, so that the sums added below are the exact total.
    base.CostGold(base.RealGold());
    Reshow();
    // The first output rung costs 61,500 gold.
    base.AddGold(engine::Decimal(61499), false);
    world->RunFrames(2);
    EXPECT_FALSE(ActiveRef(View().ShopTip));
    EXPECT_FALSE(ActiveRef(View().ShopReadPoint)) << "61,499 gold";
    // One single coin brings the total from 61,499 to 61,500, which shows that the exact price is
    // already enough for the dot.
    base.AddGold(engine::Decimal(1), false);
    world->RunFrames(2);
    EXPECT_TRUE(ActiveRef(View().ShopReadPoint)) << "61,500 gold";
}

TEST_F(HallScreen, TheAttachmentDotWaitsForTheBoxTime)
{
    KV().Set("PBNGT", "");
    Reshow();
    EXPECT_EQ(AlphaAt(View().PendantTip), 0.0f) << "the first check runs 2 s after the show";
    // Together with the 0.3 seconds inside Reshow this is past the 2 seconds of the first check.
    // An empty time counts as a box that is ready.
    world->RunSeconds(2.1);
    EXPECT_EQ(AlphaAt(View().PendantTip), 1.0f);

    // The box is due in 60 seconds. Reshow and the first wait use up about 2.4 of them, so the dot
    // must still be off; the 58 that follow lead to about 60.4, and a repeated check has to notice
    // it without another show.
    KV().Set("PBNGT", std::to_string(static_cast<int64_t>(DateTimeUtil::GetTimeNow()) + 60));
    Reshow();
    world->RunSeconds(2.1);
    EXPECT_EQ(AlphaAt(View().PendantTip), 0.0f);
    world->RunSeconds(58.0);
    EXPECT_EQ(AlphaAt(View().PendantTip), 1.0f);
}

// ----------------------------------------------------------------------------- gold rain

TEST_F(HallScreen, TheGoldRainFallsWithItsMusicDuringAnOutputBoost)
{
    EventManger& bus = EventManger::Instance();
    SoundManager* sound = SoundManager::InstanceIfAlive();
    ASSERT_NE(sound, nullptr);
    auto goldTime = [&] {
        // Starts at a value that is neither 0 nor -80, so a failed read of the mixer cannot pass
        // for one of the two expected volumes.
        float v = -99.0f;
        SoundManager::GetMixerFloat(sound->config()->GoldTimeChannel, "GoldTimeVolume", v);
        return v;
    };
    EXPECT_FALSE(ActiveRef(View().GoldRainEffect));
    bus.Trigger(EventName::EVENT_SUPPLY_OUTPUT_BEGIN);
    EXPECT_TRUE(ActiveRef(View().GoldRainEffect));
    world->RunSeconds(0.6);
    auto* rain = View().GoldRainEffect->GetComponent<engine::ParticleSystem>();
    ASSERT_NE(rain, nullptr);
    EXPECT_GT(rain->particleCount(), 5) << "coins are falling";
    // With the 0.6 seconds above this makes 2.2 since the start, the same span that is given to
    // the way down, so the fade has ended before the volume is read.
    world->RunSeconds(1.6);
    EXPECT_FLOAT_EQ(goldTime(), 0.0f) << "the gold-time track is up";
    bus.Trigger(EventName::EVENT_SUPPLY_OUTPUT_END);
    EXPECT_FALSE(ActiveRef(View().GoldRainEffect));
    world->RunSeconds(2.2);
    EXPECT_FLOAT_EQ(goldTime(), -80.0f);

    // A supply's output boost: the rain starts with it, stops with a hide, and a show during
    // the boost starts it again.
    GameDB::Instance().PlayerSupplyProxy->SupplyOutput();
    EXPECT_TRUE(ActiveRef(View().GoldRainEffect));
    // The hide stops the effect but not the boost itself, so the next show has to find the boost
    // still running and start the rain again.
    Hall().Hide();
    ASSERT_TRUE(world->RunUntil([] { return !Hall().IsActive(); }, 60, "the hall hidden"));
    EXPECT_FALSE(ActiveRef(View().GoldRainEffect)) << "a hide stops it";
    Hall().Show();
    ASSERT_TRUE(world->RunUntil([] { return Hall().IsActive(); }, 60, "the hall back"));
    EXPECT_TRUE(ActiveRef(View().GoldRainEffect)) << "shown during the boost";
}

// ----------------------------------------------------------------------------- return from a battle

TEST_F(HallScreen, TheReturnFromABattleAsksForAReviewOncePastTheFirstStageAndLevel)
{
    EventManger& bus = EventManger::Instance();
    // The level is already past the first here, so the stage alone holds the request back. Moving
    // it from 1 to 2 is then enough, and the key SR changes from empty to "1".
    Rec().Stage = 1;
    Rec().CharLevel = 2;
    bus.Trigger(EventName::EVENT_BATTLE_RETURN_HALL);
    EXPECT_EQ(KV().Get("SR"), "");
    Rec().Stage = 2;
    bus.Trigger(EventName::EVENT_BATTLE_RETURN_HALL);
    EXPECT_EQ(KV().Get("SR"), "1");
}

}  // namespace
