/*
 * Maps each JSON column of a gun level to its WeaponData member, from looks and sounds through
 * battle numbers to economy. The result is one schema object, built on the first request and
 * shared by later ones. The record type itself is only forward-declared in the header, so the full
 * schema template is included here.
 */
#include "data/config/WeaponData.h"

#include "engine/data/Record.h"

namespace Configs {

// Hands out a reference to a static object, so callers neither own nor free it, and repeated calls
// cost no rebuilding.
const engine::RecordSchema<WeaponData>& WeaponData::Schema()
{
    // A new column needs two edits, the member in the struct and a line here; a member without a
    // line is not part of the schema. The spellings "magzineUpSound" and "magzineDownSound" are
    // data keys and must stay in step with the file. Note that maxAccuracy comes before
    // minAccuracy: both are floats, so reversing one of the pairs would compile.
    static const auto schema = engine::RecordSchema<WeaponData>()
                                   .Field("id", &WeaponData::id)
                                   .Field("icon", &WeaponData::icon)
                                   .Field("model", &WeaponData::model)
                                   .Field("weaponName", &WeaponData::weaponName)
                                   .Field("weaponType", &WeaponData::weaponType)
                                   .Field("animation", &WeaponData::animation)
                                   .Field("readySound", &WeaponData::readySound)
                                   .Field("shellRecoilSound", &WeaponData::shellRecoilSound)
                                   .Field("magzineUpSound", &WeaponData::magzineUpSound)
                                   .Field("magzineDownSound", &WeaponData::magzineDownSound)
                                   .Field("fireEffect", &WeaponData::fireEffect)
                                   .Field("damage", &WeaponData::damage)
                                   .Field("ammo", &WeaponData::ammo)
                                   .Field("tripleFiringRate", &WeaponData::tripleFiringRate)
                                   .Field("firingRate", &WeaponData::firingRate)
                                   .Field("capacity", &WeaponData::capacity)
                                   .Field("replacementTime", &WeaponData::replacementTime)
                                   .Field("maxAccuracy", &WeaponData::maxAccuracy)
                                   .Field("minAccuracy", &WeaponData::minAccuracy)
                                   .Field("diffusion", &WeaponData::diffusion)
                                   .Field("recovery", &WeaponData::recovery)
                                   .Field("B_UpBase", &WeaponData::B_UpBase)
                                   .Field("B_UpModifier", &WeaponData::B_UpModifier)
                                   .Field("B_UpMax", &WeaponData::B_UpMax)
                                   .Field("B_DecaySeconds", &WeaponData::B_DecaySeconds)
                                   .Field("experience", &WeaponData::experience)
                                   .Field("rewards", &WeaponData::rewards)
                                   .Field("num", &WeaponData::num)
                                   .Field("goldCost", &WeaponData::goldCost)
                                   .Field("offline", &WeaponData::offline)
                                   .Field("diamondCost", &WeaponData::diamondCost)
                                   .Field("startLevelCount", &WeaponData::startLevelCount);
    return schema;
}

}  // namespace Configs
