/*
 * Turns a reward into a burst of icons that fly to a counter, then runs one callback. Fly picks
 * the target and the icon count, and SpawnFlyItem starts the icons a short delay apart; without a
 * routine host Fly starts them in one loop. An icon passes through PlayFlyItem, two chained moves
 * and Land, and a timer then returns it to the pool. A spent pool, a lost object and a normal
 * landing all lead to FinishIcon, where the icon marked last ends the burst. The static counters
 * change along this path, so a new exit has to keep them balanced.
 */
#include "collection/board/FlyEffect.h"

#include <algorithm>
#include <cmath>

#include "data/player/LogicUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/canvas/Camera.h"
#include "framework/services/CoroutineUtil.h"
#include "framework/services/Log.h"
#include "framework/pools/ObjectPoolManager.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"
#include "framework/ui/PanelManager.h"

using engine::Decimal;

namespace {

// A missing child is skipped, so a template without one of the named children still flies.
void ShowChild(engine::GameObject* icon, const char* name, bool show)
{
    if (engine::Transform* child = icon->transform()->Find(name)) child->gameObject()->SetActive(show);
}

// A stand-in fly object with the three children, for a build without the template.
engine::GameObject* MakePlainFlyObject()
{
    engine::GameObject* root = engine::GameObject::Create("Fly");
    // Bare objects under the names ShowChild looks up, so flight, landing and callback run just as
    // with the template.
    for (const char* name : {FlyEffect::GoldName, FlyEffect::DiamondName, FlyEffect::EffectName}) {
        engine::GameObject::Create(name, root->transform());
    }
    return root;
}

}  // namespace

// For example -3 and 0 give 0, 0.4 gives 1, 2.5 gives 3, and 5000 gives 20. The cap is tested
// before the conversion, so a huge Decimal never reaches ToInt64.
int FlyEffect::IconCount(const Decimal& count)
{
    if (count <= Decimal::Zero) return 0;
    if (count >= Decimal(MaxCount)) return MaxCount;
    // Rounded up, so that a fractional count still has the last icon that calls back.
    return static_cast<int>(Decimal::Ceiling(count).ToInt64());
}

void FlyEffect::Install()
{
    LogicUtil::FlyHandler = [](CurrentType type, const Decimal& count, const glm::vec3& from, LogicUtil::EndAction end) {
        Fly(type, count, from, std::move(end));
    };
}

// Both counter positions return to the origin, so bursts fly there until the positions are written
// again. The handler set by Install stays in place.
void FlyEffect::Reset()
{
    sPoolReady = false;
    sStartedIcons = 0;
    sActiveIcons = 0;
    sMissedIcons = 0;
    sRunningBursts = 0;
    GoldPosition = glm::vec3(0.0f);
    DiamondPosition = glm::vec3(0.0f);
}

bool FlyEffect::InitEffect()
{
    ObjectPoolManager* pools = ObjectPoolManager::Instance();
    // The flag alone is not enough: if the pool manager no longer has the pool, it is built again.
    if (sPoolReady && pools->GetPool(PoolName)) return true;
    engine::GameObject* prefab = nullptr;
    if (auto tpl = engine::Resources::Load<engine::Template>(FlyEffectObjPath)) {
        prefab = engine::Instantiate(*tpl);
    } else {
        Log::Warning(std::string("FlyEffect: no template ").append(FlyEffectObjPath).append(", plain icons fly"));
        prefab = MakePlainFlyObject();
    }
    if (!prefab) return false;
    // The source object is inactive so that it is not seen itself, and it is kept across scene
    // loads because the pool is created from it.
    prefab->SetActive(false);
    engine::Object::DontDestroyOnLoad(prefab);
    // The pool never grows, so its whole size is made at once.
    pools->CreatePool(PoolName, PoolSize, PoolMaxSize, prefab);
    sPoolReady = true;
    return true;
}

void FlyEffect::Fly(CurrentType type, const Decimal& count, const glm::vec3& fromGlobalPos, Callback callback)
{
    InitEffect();
    glm::vec3 to(0.0f);
    // Any other type keeps the origin as its target, and PlayFlyItem shows neither picture for it.
    if (type == CurrentType::Gold) {
        to = GoldPosition;
    } else if (type == CurrentType::Diamond) {
        to = DiamondPosition;
    }
    const int n = IconCount(count);
    // Shared, because the callback must outlive this call and travel with the icons until the last
    // one ends.
    auto end = std::make_shared<Callback>(std::move(callback));
    // Counted before any icon starts. The last icon takes it back in FinishIcon.
    ++sRunningBursts;
    if (!CoroutineUtil::IsValid()) {
        // No routine host: every icon starts at once rather than the reward never showing.
        if (SoundManager* sound = SoundManager::InstanceIfAlive(); sound && sound->CanPlaySoundEffect()) {
            sound->Play(type == CurrentType::Gold ? SoundName::GainGold : SoundName::GainGem);
        }
        for (int i = 0; i < n; ++i) PlayFlyItem(type, fromGlobalPos, to, i == n - 1, end);
        // With no icons FinishIcon is never reached, so the burst is taken back here and the
        // callback does not run.
        if (n == 0) --sRunningBursts;
        return;
    }
    CoroutineUtil::StartCoroutine(SpawnFlyItem(type, n, fromGlobalPos, to, end));
}

// The positions are taken by value because the routine goes on after Fly has returned, when
// references to Fly's locals would dangle.
engine::Routine FlyEffect::SpawnFlyItem(CurrentType type, int count, glm::vec3 from, glm::vec3 to,
                                        std::shared_ptr<Callback> callback)
{
    if (SoundManager* sound = SoundManager::InstanceIfAlive(); sound && sound->CanPlaySoundEffect()) {
        sound->Play(type == CurrentType::Gold ? SoundName::GainGold : SoundName::GainGem);
    }
    if (count == 0) --sRunningBursts;
    // In a burst of 20 the last icon starts after about 19 * 0.02 = 0.38 s and lands 0.3 + 0.8 s
    // later, so the callback comes roughly 1.5 s after the start.
    for (int i = 0; i < count; ++i) {
        PlayFlyItem(type, from, to, i == count - 1, callback);
        co_await engine::Seconds{SpawnDelay};
    }
}

void FlyEffect::PlayFlyItem(CurrentType type, const glm::vec3& from, const glm::vec3& to, bool isLast,
                            const std::shared_ptr<Callback>& callback)
{
    ++sStartedIcons;
    engine::GameObject* icon = ObjectPoolManager::Instance()->Get(PoolName);
    if (!icon) {
        // The pool is spent: the icon is left out, but the burst still ends.
        ++sMissedIcons;
        // If this is the last icon, the callback runs at once, even while earlier icons of the
        // burst are still in the air.
        FinishIcon(isLast, callback);
        return;
    }
    ++sActiveIcons;
    engine::Transform* t = icon->transform();
    engine::Transform* parent = nullptr;
    if (PanelManager* panels = PanelManager::InstanceIfAlive()) {
        if (engine::Camera* camera = panels->GetGuiCamera()) parent = camera->transform();
    }
    // The parent is set before the world position, since attaching with false keeps the local
    // values and would move an icon already placed.
    t->SetParent(parent, false);
    t->SetLocalScale(glm::vec3(1.0f));
    t->SetPosition(from);

    engine::RandomSource& random = engine::RandomSource::Game();
    // A size from 0 to 1 is drawn first and its sign second: 0.6 followed by a draw of 0.3 becomes
    // -0.6. The icon thus pops out to either side on both axes.
    float dx = random.Range(0.0f, RandomX);
    if (random.Value() <= 0.5f) dx = -dx;
    float dy = random.Range(0.0f, RandomY);
    if (random.Value() <= 0.5f) dy = -dy;

    // A reused icon still has its landing effect switched on from Land, so it is switched off
    // before the new flight.
    ShowChild(icon, EffectName, false);
    t->SetLocalScale(glm::vec3(0.0f));
    ShowChild(icon, GoldName, type == CurrentType::Gold);
    ShowChild(icon, DiamondName, type == CurrentType::Diamond);

    engine::Tweens::Scale(t, 1.0f, FlyDuration1)->SetEase(engine::Ease::OutBack);
    // The callbacks hold a Ref rather than the raw pointer, because the icon may be destroyed
    // during the flight.
    engine::Ref<engine::GameObject> ref(icon);
    engine::Tweens::Move(t, glm::vec3(from.x + dx, from.y + dy, from.z), FlyDuration1)
        ->SetEase(engine::Ease::OutQuart)
        .OnComplete([ref, to, isLast, callback] {
            engine::GameObject* go = ref.Get();
            // The icon was lost after the first move: the second is skipped, but the counters and
            // the burst are still settled.
            if (!go) {
                --sActiveIcons;
                FinishIcon(isLast, callback);
                return;
            }
            engine::Tweens::Move(go->transform(), to, FlyDuration2)
                ->SetEase(engine::Ease::InQuart)
                .OnComplete([ref, isLast, callback] { Land(ref.Get(), isLast, callback); });
        });
}

// The burst's callback runs at touchdown, before the landing effect shows. The icon itself stays
// out of the pool for another 0.1 s so the effect can be seen.
void FlyEffect::Land(engine::GameObject* icon, bool isLast, const std::shared_ptr<Callback>& callback)
{
    if (!icon) {
        --sActiveIcons;
        FinishIcon(isLast, callback);
        return;
    }
    engine::Ref<engine::GameObject> ref(icon);
    FinishIcon(isLast, callback);
    // The callback may have moved things around: find the icon again.
    icon = ref.Get();
    if (!icon) {
        --sActiveIcons;
        return;
    }
    ShowChild(icon, EffectName, true);
    TimerManager::Instance()->Register(EffectTime, [ref] {
        // Lowered even if the object is gone, since the icon was counted when it left the pool;
        // only a live object is released.
        --sActiveIcons;
        if (engine::GameObject* go = ref.Get()) ObjectPoolManager::Instance()->Release(PoolName, go);
    });
}

// In a burst of 20, 19 icons return at the first line. The burst is counted as over before the
// callback runs, so a callback that reads RunningBursts or starts another burst does not see this
// one. An empty callback is allowed.
void FlyEffect::FinishIcon(bool isLast, const std::shared_ptr<Callback>& callback)
{
    if (!isLast) return;
    --sRunningBursts;
    if (callback && *callback) (*callback)();
}
