#pragma once

#include <string>

/// Identity of a view. The member's name doubles as text: a created view object is named after
/// it and listeners of the show and hide events compare by that name.
enum class ViewName : int {
    None = -1,
    Start = 0,
    Loading = 1,
    Battle = 2,
    Hall = 3,
    GunUnlock = 4,
    SelectGun = 5,
    Toast = 6,
    Task = 7,
    Rank = 8,
    Lucky = 9,
    Offline = 10,
    Shop = 11,
    LevelUp = 12,
    BattleLevelFailed = 13,
    BattleSuccess = 14,
    SpeedUp = 15,
    Sign = 16,
    BattleRevive = 17,
    TimeProp = 18,
    Supply = 19,
    ReceiveLucky = 20,
    LuckyInfo = 21,
    FreeGunUp = 22,
    RoleInfo = 23,
    ChangeName = 24,
    CommonReward = 25,
    HallSide = 26,
    Sloading = 27,
    Pause = 28,
    TopPlayerInfo = 29,
    Guide = 30,
    ObstructTouch = 31,
    OpenTreasureChest = 32,
    BattleAssistance = 33,
    SelectFire = 34,
    MessageClose = 101,
    MessageChallenge = 102,
    MessageFreeGold = 103,
    MessageCloseTwoBtn = 104,
    MessagePendantCompose = 105,
};

/// The member's name ("Offline"); the number as text for values without a member.
std::string ViewNameText(ViewName name);
/// Registers the member names of ViewName, ViewLayer and Tag with the enum registry. Idempotent.
void RegisterViewEnums();
