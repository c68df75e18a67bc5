/*
 * Answers the kind number of a warning hit with a screen effect, listening only while enabled. Ink
 * goes through its image slots in turn, while picture and place are drawn at random. Enabling
 * again restarts the turn.
 */
#include "battle/targets/FailGameTargetInterface.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomSource.h"
#include "engine/platform/Screen.h"
#include "engine/ui/widgets/Image.h"
#include "framework/services/EventManger.h"
#include "framework/services/GameEvent.h"
#include "framework/ui/UITools.h"

void FailGameTargetInterface::Start()
{
    // Measured once: a screen 1080 wide gives 270, and a later change of width is not followed.
    inkPosRadius = static_cast<float>(engine::Screen::width()) * 0.25f;
}

void FailGameTargetInterface::OnEnable()
{
    inkImageNum = 0;
    if (!mRegistered) {
        EventManger::Instance().Register(GameEvent::HIT_FAIL_GAME_TARGET,
                                         EventFunc(this, &FailGameTargetInterface::OnHitFailGameTarget));
        mRegistered = true;
    }
}

void FailGameTargetInterface::OnDisable()
{
    // At shutdown the event manager may be gone before this object is disabled, so its existence
    // is checked before it is used.
    if (mRegistered && EventManger::HasInstance()) {
        EventManger::Instance().Unregister(GameEvent::HIT_FAIL_GAME_TARGET,
                                           EventFunc(this, &FailGameTargetInterface::OnHitFailGameTarget));
    }
    mRegistered = false;
}

void FailGameTargetInterface::OnHitFailGameTarget(const engine::Args& args)
{
    if (args.empty()) return;
    const int kind = engine::ArgInt(args, 0);
    if (kind == 4) {
        engine::RandomSource& random = engine::RandomSource::Game();
        const int n = random.Range(1, 4);
        // The index moves before it is used: from 0 the first blot takes slot 1, then 2, then 0. A
        // blot is therefore overwritten only by the third one after it.
        inkImageNum = (inkImageNum + 1) % 3;
        const size_t slot = static_cast<size_t>(inkImageNum);
        if (slot < inkImageList.size()) {
            UITools::FillIcon("image/ink" + std::to_string(n), inkImageList[slot].Get(), false);
        }
        if (slot < inkObjectList.size()) {
            if (engine::GameObject* holder = inkObjectList[slot].Get()) {
                const float r = inkPosRadius;
                // With r = 270 each draw lies between 0 and 540, so r - u1 and r - u2 lie between
                // 270 and -270, centred on the holder's parent origin.
                const float u1 = random.Range(0.0f, 2.0f * r);
                const float u2 = random.Range(0.0f, 2.0f * r);
                holder->transform()->SetLocalPosition(glm::vec3(r - u1, r - u2, 0.0f));
            }
        }
        if (engine::Animator* blast = blastAni.Get()) blast->Play("Blast");
    } else if (kind == 3) {
        if (engine::Animator* flash = flashAni.Get()) flash->Play("Flash");
    }
}
