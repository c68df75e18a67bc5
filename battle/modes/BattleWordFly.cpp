/*
 * Shows one flying word: SetData draws the colours and the word, PlayAni starts the flight, and
 * Update waits for its end, releases the object and then runs the stored action. SetData must come
 * first, since it finds the animator the other steps rely on. SetOver ends a flight early by
 * releasing the object itself.
 */
#include "battle/modes/BattleWordFly.h"

#include "engine/anim/Animator.h"
#include "engine/core/RandomSource.h"
#include "engine/core/SeededRandom.h"
#include "engine/gfx/ColorUtility.h"
#include "engine/ui/text/Outline.h"
#include "engine/ui/text/Shadow.h"
#include "engine/ui/text/Text.h"
#include "framework/util/LanguageUtil.h"
#include "framework/pools/ObjectPoolManager.h"

namespace {

/// A seed made from 4 bytes of the cryptographic source, little-endian.
uint32_t CryptoSeed()
{
    const uint32_t raw = engine::RandomSource::Crypto().NextUInt();
    const uint8_t b[4] = {static_cast<uint8_t>(raw), static_cast<uint8_t>(raw >> 8), static_cast<uint8_t>(raw >> 16),
                          static_cast<uint8_t>(raw >> 24)};
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

engine::Color Parse(const char* html)
{
    engine::Color c;
    engine::ColorUtility::TryParseHtmlString(html, c);
    return c;
}

}  // namespace

int BattleWordFly::WordNumberOf(int state, uint32_t seed)
{
    // The generator is local, so the same state and seed give the same word.
    engine::SeededRandom rnd(seed);
    if (state == 0) return rnd.Range(1, wordsNum + 1);
    if (state == 2) return rnd.Range(9, 16);
    // State 3 gives word 18 and state 11 gives word 26, clear of the praise words 1 to 15.
    if (state >= 3 && state <= 11) return state + 15;
    return 1;
}

void BattleWordFly::SetData(int state)
{
    mAni = GetComponent<engine::Animator>();
    engine::SeededRandom rnd(CryptoSeed());
    mScheme = rnd.Range(0, 4);
    const Scheme& s = TEXT_COLOR[static_cast<size_t>(mScheme)];
    mWordNumber = WordNumberOf(state, rnd.NextUInt());
    if (engine::Text* t = word.Get()) {
        t->SetColor(Parse(s[0]));
        t->SetText(LanguageUtil::GetLanguage("KEY_HitText_" + std::to_string(mWordNumber)));
    }
    if (engine::Outline* o = outline.Get()) o->effectColor = Parse(s[1]);
    if (engine::Shadow* sh = shadow.Get()) sh->effectColor = Parse(s[2]);
    // The quaternion takes w first, so this is the identity; it clears any rotation left from an
    // earlier use of the pooled object.
    transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
}

void BattleWordFly::PlayAni()
{
    if (engine::Animator* a = mAni.Get()) a->Play("FlyGold", 0, 0.0f);
}

void BattleWordFly::RegOverCB(EndCallback cb, engine::Args args)
{
    mEndCB = std::move(cb);
    mCbArgs = std::move(args);
}

void BattleWordFly::SetOver()
{
    engine::Animator* a = mAni.Get();
    // Only an object in its flight state is released here.
    if (a && a->GetCurrentAnimatorStateInfo(0).IsName("FlyGold")) {
        ObjectPoolManager::Instance()->Release(PoolName, gameObject());
    }
}

void BattleWordFly::Update()
{
    engine::Animator* a = mAni.Get();
    if (!a) return;
    const auto info = a->GetCurrentAnimatorStateInfo(0);
    if (!info.IsName("FlyGold") || info.normalizedTime < 1.0f) return;
    ObjectPoolManager::Instance()->Release(PoolName, gameObject());
    if (mEndCB) {
        // The action is moved out and the members cleared before the call, so it runs once and may
        // itself register a new action on this object without losing it.
        EndCallback cb = std::move(mEndCB);
        engine::Args args = std::move(mCbArgs);
        mEndCB = nullptr;
        mCbArgs.clear();
        cb(args);
    }
}
