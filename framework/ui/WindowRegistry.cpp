/*
 * Holds the fixed table of windows and a separate, changeable map of factories, joined only by the
 * controller name. Create takes a row, looks up its controller in the map and runs the factory it
 * finds, or else builds a RegistryWin from the row itself. A factory therefore has to be set
 * before Create runs for its row; windows already made are not touched by a later SetFactory. Rows
 * never change after they are built, while factories can be replaced at any time.
 */
#include "framework/ui/WindowRegistry.h"

#include "framework/ui/RegistryWin.h"

#include <map>

namespace {

// The map is a function-local static, built on first use, so SetFactory works even when called
// during static initialisation of another source file. The transparent comparator std::less<> lets
// find take a string_view without building a std::string first.
std::map<std::string, WindowRegistry::Factory, std::less<>>& Factories()
{
    static std::map<std::string, WindowRegistry::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

// The vector is built once and is const, so references to rows and the pointers FindRow returns
// stay valid until the program exits.
const std::vector<WindowRegistry::Row>& WindowRegistry::Rows()
{
    // A factory receives no row, so a window class with its own factory carries its own path and
    // hide rule: HallWin also returns "Builds/Hall/HallPanel" and hides through OnlyHide. Change
    // both places together. The names in a row can't be derived from each other either:
    // "FreeGoldWin" goes with ViewName::MessageFreeGold.
    static const std::vector<Row> rows = {
        {"StartWin", "StartBhvr", ViewName::Start, "Builds/Start/StartPanel", false},
        {"LoadingWin", "LoadingBhvr", ViewName::Loading, "Builds/Loading/LoadingPanel", false},
        {"BattleWin", "BattleBhvr", ViewName::Battle, "Builds/gameplay/gameplay", false},
        {"HallWin", "HallBhvr", ViewName::Hall, "Builds/Hall/HallPanel", true},
        {"LuckyWin", "LuckyBhvr", ViewName::Lucky, "Builds/luckdarw/luckdarw", false},
        {"GunUnlockWin", "GunUnlockBhvr", ViewName::GunUnlock, "Builds/gununlock/gununlock", false},
        {"SelectGunWin", "SelectGunBhvr", ViewName::SelectGun, "Builds/selectgun/selectgun", false},
        {"ToastWin", "ToastBhvr", ViewName::Toast, "Builds/tishi/tishi", true},
        {"TaskWin", "TaskBhvr", ViewName::Task, "Builds/task/task", false},
        {"RankWin", "RankBhvr", ViewName::Rank, "Builds/rank/rank", false},
        {"OfflineWin", "OfflineBhvr", ViewName::Offline, "Builds/lixianjingli/lixianjingli", false},
        {"ShopWin", "ShopBhvr", ViewName::Shop, "Builds/shop/shop", false},
        {"SignWin", "SignBhvr", ViewName::Sign, "Builds/sign/sign", false},
        {"LevelUpWin", "LevelUpBhvr", ViewName::LevelUp, "Builds/levelup/levelup", false},
        {"BattleLevelFailedWin", "BattleLevelFailedBhvr", ViewName::BattleLevelFailed, "Builds/levelfail/levelfail", false},
        {"BattleSuccessWin", "BattleSuccessBhvr", ViewName::BattleSuccess, "Builds/levelsucsses/levelsucsses", false},
        {"SpeedUpWin", "SpeedUpBhvr", ViewName::SpeedUp, "Builds/speedup/speedup", false},
        {"MessageCloseWin", "MessageCloseBhvr", ViewName::MessageClose, "Builds/message/MessageClose", true},
        {"BattleReviveWin", "BattleReviveBhvr", ViewName::BattleRevive, "Builds/fuhuo/fuhuo", false},
        {"TimePropWin", "TimePropBhvr", ViewName::TimeProp, "Builds/timeprop/TimeProp", false},
        {"SupplyWin", "SupplyBhvr", ViewName::Supply, "Builds/openchest/openchest", false},
        {"ReceiveLuckyWin", "ReceiveLuckyBhvr", ViewName::ReceiveLucky, "Builds/reciveluckdarw/reciveluckdarw", false},
        {"LuckyInfoWin", "LuckyInfoBhvr", ViewName::LuckyInfo, "Builds/luckdarw/luckinfo", false},
        {"FreeGunUpWin", "FreeGunUpBhvr", ViewName::FreeGunUp, "Builds/gunupgrade/gunupgrade", false},
        {"RoleInfoWin", "RoleInfoBhvr", ViewName::RoleInfo, "Builds/roleinfo/roleinfo", false},
        {"ChangeNameWin", "ChangeNameBhvr", ViewName::ChangeName, "Builds/roleinfo/changename", false},
        {"CommonRewardWin", "CommonRewardBhvr", ViewName::CommonReward, "Builds/commonreward/commonreward", false},
        {"HallSideWin", "HallSideBhvr", ViewName::HallSide, "Builds/Hall/shouqi", false},
        {"SloadingWin", "SloadingBhvr", ViewName::Sloading, "Builds/sloading/sloading", false},
        {"MessageChallengeWin", "MessageChallengeBhvr", ViewName::MessageChallenge, "Builds/message/Messagetiaozan", false},
        {"PauseWin", "PauseBhvr", ViewName::Pause, "Builds/gameplay/zanting", false},
        {"TopPlayerInfoWin", "TopPlayerInfoBhvr", ViewName::TopPlayerInfo, "Builds/Hall/PlayerInfo", true},
        {"FreeGoldWin", "FreeGoldBhvr", ViewName::MessageFreeGold, "Builds/message/Messagegoldadd", false},
        {"GuideWin", "GuideBhvr", ViewName::Guide, "Builds/guide/guide", false},
        {"ObstructTouchWin", "ObstructTouchBhvr", ViewName::ObstructTouch, "Builds/message/ObstructTouch", true},
        {"MessageCloseTwoBtnWin", "MessageCloseTwoBtnBhvr", ViewName::MessageCloseTwoBtn, "Builds/message/MessageClose 1",
         true},
        {"OpenTreasureChestWin", "OpenTreasureChestBhvr", ViewName::OpenTreasureChest, "Builds/chestreword/chestreword",
         false},
        {"BattleAssistanceWin", "BattleAssistanceBhvr", ViewName::BattleAssistance, "Builds/loseshipin/loseshipin", false},
        {"SelectFireWin", "SelectFireBhvr", ViewName::SelectFire, "Builds/selectgun/selectfirebg", false},
        {"MessagePendantComposeSuccessWin", "MessagePendantComposeSuccessBhvr", ViewName::MessagePendantCompose,
         "Builds/message/Messagepeijianhecheng", true},
    };
    return rows;
}

// Scans the rows in order and returns the first whose controller matches exactly, case included.
// "HallWin" finds a row, while the view class "HallBhvr" gives nullptr.
const WindowRegistry::Row* WindowRegistry::FindRow(std::string_view controller)
{
    for (const Row& row : Rows()) {
        // Comparing through string_view compares the characters; two plain const char* would
        // compare addresses.
        if (controller == row.controller) {
            return &row;
        }
    }
    return nullptr;
}

// Overwrites an existing entry or adds one, and copies the name into the key, so the caller's text
// need not outlive the call. The name is not checked against Rows, so a misspelt one is stored but
// no row ever picks it up.
void WindowRegistry::SetFactory(std::string_view controller, Factory factory)
{
    Factories()[std::string(controller)] = std::move(factory);
}

WindowRegistry::Factory WindowRegistry::GetFactory(std::string_view controller)
{
    // Uses find, not operator[], so asking about an unknown controller leaves no empty entry
    // behind.
    auto it = Factories().find(controller);
    return it != Factories().end() ? it->second : Factory{};
}

std::unique_ptr<UIWindow> WindowRegistry::Create(const Row& row)
{
    auto it = Factories().find(std::string_view(row.controller));
    // An entry can hold an empty factory, for example when the result of GetFactory for an unset
    // controller is put back. Calling it would throw std::bad_function_call, so it counts as no
    // factory.
    if (it != Factories().end() && it->second) {
        // A factory that returns null also falls through to the RegistryWin, so the caller gets a
        // window in every case that does not throw.
        if (std::unique_ptr<UIWindow> window = it->second()) {
            return window;
        }
    }
    return std::make_unique<RegistryWin>(row);
}
