/*
 * Fills a pooled reward label with a random amount, credits it to the current battle record and
 * returns the object to its pool after the flight. SetData has to come first, because it looks up
 * the animator without which PlayAni and Update do nothing. The credit is made in SetData, so it
 * does not depend on the flight being played.
 */
#include "battle/modes/BattleGoldFly.h"

#include "battle/modes/PlayerBattleProxy.h"
#include "collection/economy/PlayerMixProxy.h"
#include "data/config/AppConst.h"
#include "data/config/GameConfigManager.h"
#include "data/config/WeaponData.h"
#include "data/player/GameDB.h"
#include "data/player/ItemType.h"
#include "engine/anim/Animator.h"
#include "engine/core/RandomSource.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/util/StringUtil.h"
#include "framework/ui/UITools.h"

void BattleGoldFly::SetData(int itemType)
{
    mAni = GetComponent<engine::Animator>();
    // A pooled object still holds the amount of its previous flight; the reset keeps that from
    // being shown for an item type handled by neither branch.
    mAmount = engine::Decimal::Zero;
    PlayerBattleProxy* record = PlayerBattleProxy::Current();
    engine::RandomSource& rnd = engine::RandomSource::Game();
    if (itemType == static_cast<int>(ItemType::Diamond)) {
        if (engine::Image* icon = IconImage.Get()) UITools::FillIcon(AppConst::DiamondIcon, icon, false);
        const int n = rnd.Range(2, 11);
        mAmount = engine::Decimal(n);
        if (record) record->BattleDiamond += static_cast<uint32_t>(n);
    } else if (itemType == static_cast<int>(ItemType::Gold)) {
        if (engine::Image* icon = IconImage.Get()) UITools::FillIcon(AppConst::GoldIcon, icon, false);
        engine::Decimal offline;
        if (GameDB::HasInstance() && GameDB::Instance().PlayerMixProxy && GameConfigManager::Instance().CfgWeapon) {
            const uint32_t gun = GameDB::Instance().PlayerMixProxy->GetCurEquipGun();
            if (const Configs::WeaponData* row =
                    GameConfigManager::Instance().CfgWeapon->Item(static_cast<long long>(gun))) {
                offline = row->offline;
            }
        }
        // The upper bound is exclusive, so an offline value of 10 gives 560 to 610.
        mAmount = offline * engine::Decimal(rnd.Range(56, 62));
        if (record) record->BattleGold = record->BattleGold + mAmount;
    }
    if (engine::Text* t = num.Get()) t->SetText("+" + StringUtil::FormatNumberToString(mAmount));
}

void BattleGoldFly::PlayAni()
{
    if (engine::Animator* a = mAni.Get()) a->Play("FlyGold", 0, 0.0f);
}

void BattleGoldFly::Update()
{
    engine::Animator* a = mAni.Get();
    if (!a) return;
    const auto info = a->GetCurrentAnimatorStateInfo(0);
    // A normalizedTime of 1.0 is one full pass; the name test keeps the end of another state from
    // releasing the object.
    if (info.IsName("FlyGold") && info.normalizedTime >= 1.0f)
        ObjectPoolManager::Instance()->Release(PoolName, gameObject());
}
