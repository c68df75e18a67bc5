#pragma once

// The fields of the player record, in declaration order, with the JSON kind each is written as and
// its default. This list is the one source for the record's field table (PlayerSimpleData.cpp) and
// for the game-server peer, which stores only these keys with these kinds. Dependency-free: the
// default expressions are only expanded by PlayerSimpleData.cpp.
//
// Use: PLAYER_SIMPLE_DATA_FIELDS(FIELD, FIELD_DEFAULT, FIELD_WITH), where
//   FIELD(name, kind)                  defaults to the zero value of the member's type,
//   FIELD_DEFAULT(name, kind, value)   defaults to a value,
//   FIELD_WITH(name, kind, routine)    defaults to what a routine returns when it is needed.

namespace PlayerSimpleDataFields {

/// How a field appears in the record's JSON.
enum class JsonKind {
    UInt32,        ///< integer in [0, 4294967295]
    UInt64,        ///< integer in [0, 18446744073709551615]
    Int32,         ///< integer in [-2147483648, 2147483647]
    Number,        ///< any number (written with a fraction part)
    Text,          ///< string
    NullableText,  ///< string or null
    Date,          ///< ISO 8601 string
    Bool,          ///< true or false
};

}  // namespace PlayerSimpleDataFields

#define PLAYER_SIMPLE_DATA_FIELDS(FIELD, FIELD_DEFAULT, FIELD_WITH)                       \
    FIELD(Uid, UInt32)                                                                    \
    FIELD_WITH(CharName, Text, [] { return DefaultCharName(NativeUtil::GetDeviceId()); }) \
    FIELD_DEFAULT(CharExpStr, Text, std::string("0"))                                     \
    FIELD_DEFAULT(CharLevel, UInt32, 1u)                                                  \
    FIELD_DEFAULT(GoldStr, Text, std::string("10000"))                                    \
    FIELD_DEFAULT(TotalGoldStr, Text, std::string("0"))                                   \
    FIELD_DEFAULT(Gem, UInt64, uint64_t{0})                                               \
    FIELD(TotalGem, UInt64)                                                               \
    FIELD_DEFAULT(Signature, UInt32, 0u)                                                  \
    FIELD_DEFAULT(SignatureTime, Date, DateTime())                                        \
    FIELD_DEFAULT(ViewSignatureTime, Date, DateTime())                                    \
    FIELD_DEFAULT(SignTableData, Text, std::string())                                     \
    FIELD_DEFAULT(F, UInt32, 0u)                                                          \
    FIELD_DEFAULT(FSignatureTime, Date, DateTime())                                       \
    FIELD_DEFAULT(LuckDraw, UInt32, _freeLuckyNum)                                        \
    FIELD_WITH(LuckDrawTime, Date, [] { return DateTime::Now(); })                        \
    FIELD_DEFAULT(Stage, UInt32, 1u)                                                      \
    FIELD_WITH(BagItemsStr, Text, [] { return DefaultBagItemsStr(); })                    \
    FIELD_DEFAULT(MyGunMaxLevel, UInt32, 1u)                                              \
    FIELD_DEFAULT(CallGunId, UInt32, 1u)                                                  \
    FIELD_DEFAULT(CurEquipId, UInt32, 1u)                                                 \
    FIELD_DEFAULT(GunBuyCntDicStr, Text, std::string())                                   \
    FIELD(PrevActiveTime, Number)                                                         \
    FIELD_DEFAULT(DailyRefreshTime, Int32, 0)                                             \
    FIELD(DailyTaskIDList, NullableText)                                                  \
    FIELD(DailyTaskDoneList, NullableText)                                                \
    FIELD(AchieveTaskDoneList, NullableText)                                              \
    FIELD(TaskTotalData, NullableText)                                                    \
    FIELD(TaskDailyData, NullableText)                                                    \
    FIELD(TaskTotalMixData, NullableText)                                                 \
    FIELD(TaskDailyMixData, NullableText)                                                 \
    FIELD(DailyFirstTotalGold, NullableText)                                              \
    FIELD(DailyFirstTotalDiamond, NullableText)                                           \
    FIELD_DEFAULT(ReviveRefreshTime, Int32, 0)                                            \
    FIELD_DEFAULT(DailyStageReviveNum, Int32, 0)                                          \
    FIELD_DEFAULT(DailyChallengeReviveNum, Int32, 0)                                      \
    FIELD_DEFAULT(WeaEffId, UInt32, 200001u)                                              \
    FIELD_DEFAULT(UnlockWeaEffL, Text, std::string("200001"))                             \
    FIELD(SpeedUpRemainingSecond, Number)                                                 \
    FIELD(SupplyOutputSecond, Number)                                                     \
    FIELD(SupplyAutoMixSecond, Number)                                                    \
    FIELD(PrivilegeOutputUpId, Int32)                                                     \
    FIELD(PrivilegeGunSaleId, Int32)                                                      \
    FIELD_DEFAULT(SoundToggle, Bool, true)                                                \
    FIELD_DEFAULT(MusicToggle, Bool, true)                                                \
    FIELD_DEFAULT(ShakeToggle, Bool, true)                                                \
    FIELD(ChallengeUseCnt, UInt32)                                                        \
    FIELD_DEFAULT(ChallengeUseTime, Date, DateTime())                                     \
    FIELD(FreeGoldUseCnt, UInt32)                                                         \
    FIELD_DEFAULT(FreeGoldUseTime, Date, DateTime())                                      \
    FIELD(EquipPendantIdList, NullableText)                                               \
    FIELD(TotalPendantIdList, NullableText)                                               \
    FIELD_DEFAULT(GuideStep, Int32, 1)                                                    \
    FIELD_DEFAULT(KV, Text, std::string("{}"))
