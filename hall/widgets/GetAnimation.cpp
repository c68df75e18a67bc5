/*
 * Plays a burst of flying currency icons and releases the caller's held-back action when the first
 * one lands. PlayGetAni instantiates the template and starts the copy at frame 0; from then on
 * Update creates, grows, moves and removes the icons by frame count. Arrive, or OnDestroy if
 * nothing arrived, runs the end action once. The targets, the parent and the counters are static
 * and shared by all bursts, so RegToPos has to be called before icons fly.
 */
#include "hall/widgets/GetAnimation.h"

#include <glm/gtc/quaternion.hpp>

#include "data/player/LogicUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/scene/ParticleSystem.h"
#include "engine/resources/Instantiate.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "framework/services/Log.h"
#include "framework/sound/SoundManager.h"
#include "framework/sound/SoundName.h"

namespace {

// frame is compared with the count before Update raises it, fix is added to the icon's world
// position, and degree turns it about z.
struct Spawn {
    int frame;
    glm::vec3 fix;
    float degree;
};

// When each icon appears, where it sits about the start point and how it leans.
constexpr Spawn kSpawns[GetAnimation::IconCount] = {
    {0, {0.0f, 0.18f, 0.0f}, 0.0f},     {10, {0.15f, 0.0f, 0.0f}, -15.0f}, {20, {-0.15f, 0.0f, 0.0f}, 15.0f},
    {30, {0.3f, -0.18f, 0.0f}, -30.0f}, {40, {0.0f, -0.18f, 0.0f}, 0.0f},  {50, {-0.3f, -0.18f, 0.0f}, 30.0f},
};

}  // namespace

void GetAnimation::RegToPos(const glm::vec3& toPos1, const glm::vec3& toPos2)
{
    _toPos1 = toPos1;
    _toPos2 = toPos2;
    // A parent already found is kept. New targets also redirect bursts in flight, since Update
    // reads them each frame.
    if (!_parent.Get()) {
        if (engine::GameObject* camera = engine::GameObject::FindWithTag("GuiCamera")) {
            _parent = camera->transform();
        }
    }
}

void GetAnimation::PlayGetAni(int type, Action endcb)
{
    engine::GameObject* copy = nullptr;
    if (auto tpl = engine::Resources::Load<engine::Template>(TemplatePath)) {
        copy = engine::Instantiate(*tpl, _parent.Get(), false);
    }
    GetAnimation* burst = copy ? copy->GetComponent<GetAnimation>() : nullptr;
    if (!burst) {
        // Without the burst the held-back amount would never reach the counter.
        std::string message = "GetAnimation: no burst template ";
        message += TemplatePath;
        Log::Warning(message);
        if (copy) engine::Object::Destroy(copy);
        if (endcb) endcb();
        return;
    }
    burst->_frames = 0;
    burst->_fromPos = glm::vec3(0.0f);
    burst->_type = type;
    burst->mEndcb = std::move(endcb);
    ++sStarted;
    // mCounted pairs this increment with the one decrement in OnDestroy.
    if (!burst->mCounted) {
        burst->mCounted = true;
        ++sRunning;
    }
}

void GetAnimation::Install()
{
    LogicUtil::GetAniHandler = [](int kind, LogicUtil::EndAction end) { PlayGetAni(kind, std::move(end)); };
}

void GetAnimation::Reset()
{
    _toPos1 = glm::vec3(0.0f);
    _toPos2 = glm::vec3(0.0f);
    _parent = nullptr;
    sStarted = 0;
    sRunning = 0;
}

void GetAnimation::Play(int type, const glm::vec3& from, const glm::vec3& to)
{
    (void)to;
    _frames = 0;
    _fromPos = from;
    _type = type;
}

void GetAnimation::CreateOne(int index, float degree, const glm::vec3& fix)
{
    engine::GameObject* source = (_type == 1 ? _goldObj : _diamondObj).Get();
    // Without a source no icon ever arrives; the end action then runs in OnDestroy, after frame
    // 101.
    if (!source) return;
    engine::GameObject* icon = engine::Instantiate(*source);
    if (!icon) return;
    engine::Transform* t = icon->transform();
    // The same size as the initial STUObjInfo::scare, from which Update grows it.
    t->SetLocalScale(glm::vec3(0.001f, 0.001f, 1.0f));
    t->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, degree));
    t->SetParent(transform(), true);
    t->SetPosition(t->position() + fix);
    icon->SetActive(true);
    STUObjInfo info;
    info.obj = icon;
    info.index = index;
    _tempList.push_back(info);
}

void GetAnimation::Arrive(const glm::vec3& target)
{
    if (engine::GameObject* effect = _effectObj.Get()) {
        effect->transform()->SetPosition(target);
        effect->SetActive(true);
        if (auto* ps = effect->GetComponent<engine::ParticleSystem>()) ps->Play();
    }
    if (mEndcb) {
        // Cleared before running: the action may start another burst.
        Action end = std::move(mEndcb);
        mEndcb = nullptr;
        end();
    }
}

void GetAnimation::Update()
{
    const int32_t old = _frames;
    // A negative count means idle: a burst not started yet, or one already handed to Destroy.
    if (old < 0) return;
    _frames = old + 1;
    for (int i = 0; i < IconCount; ++i) {
        // Uses the count before the increment, so the icon with frame 0 appears in the first
        // update.
        if (kSpawns[i].frame == old) CreateOne(i, kSpawns[i].degree, kSpawns[i].fix);
    }
    // Heard one frame before the first landing, at 76.
    if (_frames == SoundFrame) {
        if (SoundManager* sound = SoundManager::InstanceIfAlive(); sound && sound->CanPlaySoundEffect()) {
            sound->Play(_type == 1 ? SoundName::GainGold : SoundName::GainGem);
        }
    }
    const glm::vec3 target = _type == 1 ? _toPos1 : _toPos2;
    const int32_t f = _frames;
    for (size_t k = 0; k < _tempList.size(); ++k) {
        STUObjInfo& info = _tempList[k];
        engine::GameObject* icon = info.obj.Get();
        // Grows by 0.001 a frame from 0.001 to about 0.01, which takes some nine frames.
        if (info.scare < 0.01f) {
            info.scare += 0.001f;
            if (icon) icon->transform()->SetLocalScale(glm::vec3(info.scare, info.scare, 1.0f));
        }
        ++info.lifeFrame;
        // Each higher index runs two frames ahead, so the last icon made lands first: index 5
        // moves from frame 66 and lands at 76, index 0 moves from 76 and lands at 86.
        const int32_t step = f + 2 * info.index;
        if (step > 75 && icon) {
            // Step 76 covers a tenth of the way and step 85 all of it.
            icon->transform()->SetPosition(_fromPos + (target - _fromPos) * (static_cast<float>(step - 75) / 10.0f));
        }
        if (step > 85) {
            if (icon) engine::Object::Destroy(icon);
            _tempList.erase(_tempList.begin() + static_cast<std::ptrdiff_t>(k));
            Arrive(target);
            // The erase left info and k stale, so the loop stops here. Landings are two frames
            // apart, so one per frame is enough.
            break;
        }
    }
    if (_frames > DestroyAfterFrame) {
        _frames = -1;
        engine::Object::Destroy(gameObject());
    }
}

void GetAnimation::OnDestroy()
{
    // Destroyed before its first arrival (a scene change took its parent): what it held back is
    // released all the same.
    if (mEndcb) {
        Action end = std::move(mEndcb);
        mEndcb = nullptr;
        end();
    }
    if (mCounted) {
        mCounted = false;
        --sRunning;
    }
}
