/*
 * Swaps the gun under the weapon camera when the director's preview hook runs. The old gun is
 * removed first, then a config row and a model path are chosen, the model is instantiated, and its
 * gun component gets stats and a muzzle effect before the director receives it. A missing row, an
 * empty model name or a model that does not load falls back to the director's template gun. A
 * failure after the old gun was removed leaves the director with no current weapon.
 */
#include "battle/weapon/WeaponPreview.h"

#include <set>

#include "battle/scene/SceneControl.h"
#include "battle/weapon/WeaponBase.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "data/player/GameDB.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/services/Log.h"

namespace {

// Null while the weapon table is absent, which callers treat the same as an id without a row.
const Configs::WeaponData* RowOf(uint32_t id)
{
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    return table ? table->Item(static_cast<long long>(id)) : nullptr;
}

/// The row the template gun fires with: the table's first.
const Configs::WeaponData* FirstRow()
{
    const auto& table = GameConfigManager::Instance().CfgWeapon;
    if (!table || table->begin() == table->end()) return nullptr;
    return &table->begin()->second;
}

/// Gun ids already reported as having no row (each is logged once).
std::set<uint32_t>& ReportedMissingIds()
{
    static std::set<uint32_t> ids;
    return ids;
}

}  // namespace

void WeaponPreview::Install()
{
    // Emptied so that missing ids are reported afresh after each install.
    ReportedMissingIds().clear();
    SceneControl::PreviewWeaponHook = &WeaponPreview::Preview;
}

void WeaponPreview::Preview(SceneControl& director, const engine::Args& args)
{
    engine::Camera* weaponCamera = director.WeaponCamera();
    // A current behaviour that is null or not a WeaponBase is left alone here.
    auto* old = dynamic_cast<WeaponBase*>(director.currentWeaponBehaviour());
    if (old) {
        engine::Camera* main = engine::Camera::main();
        if (main && weaponCamera && main->transform()->IsChildOf(old->transform())) {
            main->transform()->SetParent(weaponCamera->transform(), true);
        }
        engine::Object::Destroy(old->gameObject());
        director.SetCurrentWeapon(nullptr, nullptr);
    }

    const Configs::WeaponData* row = nullptr;
    std::string path = director.weaponTemplate;
    if (!args.empty() && !director.testWeapon) {
        const uint32_t id = engine::ArgUInt(args, 0);
        row = RowOf(id);
        if (!row) {
            // insert().second is true only for an id not yet in the set, so repeated previews of
            // one missing id warn once.
            if (ReportedMissingIds().insert(id).second) {
                Log::Warning("PREVIEW_WEAPON: no gun row " + std::to_string(id) +
                             ", showing the template gun with the first row's stats");
            }
        } else if (!row->model.empty()) {
            // Skipped for a row with an empty model, which shows the template gun but still fires
            // with its own stats.
            path = "weapons/" + row->model;
        }
    }
    // The template gun has no stats of its own (no rate, an empty magazine): it fires with the
    // first row's, whatever model it shows.
    const Configs::WeaponData* stats = row ? row : FirstRow();
    auto tpl = engine::Resources::Load<engine::Template>(path);
    // There is no second try when the path already was the template's.
    if (!tpl && path != director.weaponTemplate) {
        Log::Warning("PREVIEW_WEAPON: missing gun model " + path + ", showing the template gun");
        tpl = engine::Resources::Load<engine::Template>(director.weaponTemplate);
    }
    if (!tpl) {
        Log::Error("PREVIEW_WEAPON: no gun model to show");
        return;
    }
    engine::Transform* parent = weaponCamera ? weaponCamera->transform() : nullptr;
    engine::GameObject* go = engine::Instantiate(*tpl, parent, false);
    if (!go) return;
    go->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    WeaponBase* gun = go->GetComponent<WeaponBase>();
    if (!gun) {
        Log::Error("PREVIEW_WEAPON: " + path + " carries no gun");
        return;
    }
    if (stats) gun->SetConfig(*stats);
    // The muzzle effect follows the equipped gun's type, not the previewed one's.
    int32_t type = stats ? stats->weaponType : 1;
    // The type comes from the equipped gun's row if the player data and that row exist, else from
    // the stats row, else it is 1.
    if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy) {
        if (const Configs::WeaponData* equipped = RowOf(GameDB::Instance().PlayerMixProxy->GetCurEquipGun())) {
            type = equipped->weaponType;
        }
    }
    WeaponBase::ChangeGunEffect(go, type);
    director.SetCurrentWeapon(gun, gun->fireAudio());
}
