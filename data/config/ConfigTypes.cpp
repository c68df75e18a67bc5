/*
 * Describes AppConstConfig and the types of its fields to the engine's reflection, so that the
 * component can be read and written by field name. Three FieldTraits specialisations convert the
 * row structs to and from JSON, each checking for an object first and then taking its members one
 * by one. RegisterConfigTypes adds the enum names and the component's field list, and does its
 * work once per process. ResetConfigStatics is separate from that: it empties the table manager
 * and leaves the registrations alone.
 */
#include "data/config/ConfigTypes.h"

#include "data/config/AppConstConfig.h"
#include "data/config/GameConfigManager.h"
#include "engine/reflect/Reflect.h"

namespace engine {

namespace {

// Reads one named member of a row object; a missing key keeps the default, a bad value fails the row.
template <class M>
bool ReadMember(const Json& j, const char* key, M& out, FieldContext& ctx)
{
    // An explicit null counts as missing, so out keeps what it held before. Only a value that is
    // present and cannot be converted makes the result false.
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) {
        return true;
    }
    return FieldTraits<M>::Read(out, *it, ctx);
}

// Runs ahead of the member reads, so a row that is a bare number or an array is reported here
// instead of being searched for keys.
bool ExpectObject(const Json& j, FieldContext& ctx)
{
    if (j.is_object()) {
        return true;
    }
    ctx.ReportError("expected an object");
    return false;
}

}  // namespace

// These specialisations must stay above RegisterConfigTypes: C++ requires an explicit
// specialisation to be declared before the first use that would instantiate it, and the vector
// fields registered below use them.
template <>
struct FieldTraits<SupplyRandomProbabilityItem> {
    static bool Read(SupplyRandomProbabilityItem& out, const Json& j, FieldContext& ctx)
    {
        // The && chain stops at the first failure. If Type reads well and RandomProbability does
        // not, out keeps the new Type although the result is false.
        return ExpectObject(j, ctx) && ReadMember(j, "Type", out.Type, ctx) &&
               ReadMember(j, "RandomProbability", out.RandomProbability, ctx);
    }
    static Json Write(const SupplyRandomProbabilityItem& v, FieldContext& ctx)
    {
        // The enum goes through its own traits, the same route Read takes. The keys have to match
        // those in Read, or a written row would come back with defaults.
        return Json{{"Type", FieldTraits<KongTouSupplyType>::Write(v.Type, ctx)},
                    {"RandomProbability", v.RandomProbability}};
    }
};

template <>
struct FieldTraits<TreasureChestRandomProbabilityItem> {
    static bool Read(TreasureChestRandomProbabilityItem& out, const Json& j, FieldContext& ctx)
    {
        // A row without "coefficient" is still accepted and keeps the struct's initial value for
        // it.
        return ExpectObject(j, ctx) && ReadMember(j, "Type", out.Type, ctx) &&
               ReadMember(j, "RandomProbability", out.RandomProbability, ctx) &&
               ReadMember(j, "coefficient", out.coefficient, ctx);
    }
    static Json Write(const TreasureChestRandomProbabilityItem& v, FieldContext& ctx)
    {
        return Json{{"Type", FieldTraits<TreasureChestItemType>::Write(v.Type, ctx)},
                    {"RandomProbability", v.RandomProbability},
                    {"coefficient", v.coefficient}};
    }
};

template <>
struct FieldTraits<MulitipleWidgetItem> {
    static bool Read(MulitipleWidgetItem& out, const Json& j, FieldContext& ctx)
    {
        return ExpectObject(j, ctx) && ReadMember(j, "MulitipleNum", out.MulitipleNum, ctx) &&
               ReadMember(j, "RandomProbability", out.RandomProbability, ctx);
    }
    // The row has no enum member, so nothing here needs the context and the parameter stays
    // unnamed.
    static Json Write(const MulitipleWidgetItem& v, FieldContext&)
    {
        return Json{{"MulitipleNum", v.MulitipleNum}, {"RandomProbability", v.RandomProbability}};
    }
};

}  // namespace engine

void RegisterConfigTypes()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    // Set before the work starts, so a call arriving while registration is still running returns
    // at once.
    registered = true;
    // The core types go first because the component below is declared on top of engine::Behaviour.
    engine::RegisterCoreTypes();
    // Total shares its number with Mountings, so it gets no name of its own.
    engine::ReflectEnum<KongTouSupplyType>("KongTouSupplyType", {{"Gun", KongTouSupplyType::Gun},
                                                                 {"OutputMuliti", KongTouSupplyType::OutputMuliti},
                                                                 {"AutoMix", KongTouSupplyType::AutoMix},
                                                                 {"SuperGun", KongTouSupplyType::SuperGun},
                                                                 {"Mountings", KongTouSupplyType::Mountings}});
    engine::ReflectEnum<TreasureChestItemType>("TreasureChestItemType", {{"Gold", TreasureChestItemType::Gold},
                                                                         {"Diamond", TreasureChestItemType::Diamond},
                                                                         {"Supply", TreasureChestItemType::Supply},
                                                                         {"Fx", TreasureChestItemType::Fx},
                                                                         {"Pendant", TreasureChestItemType::Pendant}});
    using C = AppConstConfig;
    // The quoted names are independent of the C++ members, so a member can be renamed while its
    // stored name stays. A new tuning value needs a field in the class, a line here and a line in
    // AppConstConfig::Apply; without the last one it would be read but never reach AppConst.
    engine::Reflect<C>("AppConstConfig")
        .Base<engine::Behaviour>()
        .Field("SupplyDuration", &C::SupplyDuration)
        .Field("SupplyIntervalMax", &C::SupplyIntervalMax)
        .Field("SupplyIntervalMin", &C::SupplyIntervalMin)
        .Field("SupplyChestCnt", &C::SupplyChestCnt)
        .Field("SupplyOutputValue", &C::SupplyOutputValue)
        .Field("SupplyOutputDuration", &C::SupplyOutputDuration)
        .Field("SupplyAutoMixDuration", &C::SupplyAutoMixDuration)
        .Field("SupplyRandomInterval", &C::SupplyRandomInterval)
        .Field("SupplyEachStage", &C::SupplyEachStage)
        .Field("SupplyStageFreeCnt", &C::SupplyStageFreeCnt)
        .Field("SupplyBoxDuration", &C::SupplyBoxDuration)
        .Field("SupplyAutoMixInterval", &C::SupplyAutoMixInterval)
        .Field("FreeGunRange", &C::FreeGunRange)
        .Field("FreeGunLoopInterval", &C::FreeGunLoopInterval)
        .Field("FreeUpGunLoopInterval", &C::FreeUpGunLoopInterval)
        .Field("SupplyRandomProbaility", &C::SupplyRandomProbaility)
        .Field("SupplySuperGunCnt", &C::SupplySuperGunCnt)
        .Field("SupplySuperGunCondition", &C::SupplySuperGunCondition)
        .Field("TreasureChestProbaility", &C::TreasureChestProbaility)
        .Field("MulitipleRewardProbaility", &C::MulitipleRewardProbaility)
        .Field("TriggerForceWatchVideoCnt", &C::TriggerForceWatchVideoCnt)
        .Field("ForceWatchVideoStartLevel", &C::ForceWatchVideoStartLevel)
        .Field("EachDayForceWatchVideoMax", &C::EachDayForceWatchVideoMax)
        .Field("PendantBoxRefreshInverval", &C::PendantBoxRefreshInverval)
        .Field("PendantBoxOneDayMax", &C::PendantBoxOneDayMax);
}

void ResetConfigStatics()
{
    // Clear also ends a running load chain without calling its callback. Values already copied
    // into AppConst stay as they are.
    GameConfigManager::Instance().Clear();
}
