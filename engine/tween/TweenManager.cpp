#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

struct State {
    std::vector<TweenPtr> tweens;
    int callbackId = -1;
    Ease defaultEase = Ease::OutQuad;
    bool ticking = false;
};

State& Get()
{
    static State state;
    return state;
}

bool Gone(const TweenPtr& t)
{
    return !t->IsActive() || t->sequence() != nullptr;
}

void DropFinished()
{
    auto& v = Get().tweens;
    v.erase(std::remove_if(v.begin(), v.end(), [](const TweenPtr& t) { return Gone(t); }), v.end());
}

// Runs fn on every active tween of target; a copy so that fn may add or kill tweens.
template <class Fn>
int ForTarget(const Object* target, Fn fn)
{
    if (!target) return 0;
    std::vector<TweenPtr> matches;
    for (const TweenPtr& t : Get().tweens)
        if (t->IsActive() && !t->sequence() && t->target() == target) matches.push_back(t);
    for (const TweenPtr& t : matches) fn(*t);
    return static_cast<int>(matches.size());
}

}  // namespace

void TweenManager::Install()
{
    State& st = Get();
    if (st.callbackId >= 0) Runtime::RemovePhaseCallback(st.callbackId);
    // After the animators (order 0), so a tween on an animated property has the last word.
    st.callbackId = Runtime::AddPhaseCallback(
        Phase::LateTick, [] { Tick(Time::deltaTime(), Time::unscaledDeltaTime()); }, 10);
}

void TweenManager::Uninstall()
{
    State& st = Get();
    if (st.callbackId >= 0) Runtime::RemovePhaseCallback(st.callbackId);
    st.callbackId = -1;
}

void TweenManager::Add(TweenPtr t)
{
    if (!t || t->sequence() || t->isKilled()) return;
    Get().tweens.push_back(std::move(t));
}

void TweenManager::Tick(float gameDelta, float unscaledDelta)
{
    State& st = Get();
    if (st.ticking) return;  // a callback stepping the frame by hand
    st.ticking = true;
    const size_t n = st.tweens.size();  // tweens added during the pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        TweenPtr t = st.tweens[i];  // the vector may grow inside callbacks
        if (Gone(t)) continue;
        if (t->LostSomething()) {
            t->mKilled = true;
            continue;
        }
        t->Step(t->unscaled() ? unscaledDelta : gameDelta);
    }
    st.ticking = false;
    DropFinished();
}

int TweenManager::Kill(const Object* target, bool complete)
{
    return ForTarget(target, [complete](Tween& t) { t.Kill(complete); });
}

int TweenManager::KillAll(bool complete)
{
    std::vector<TweenPtr> all = Get().tweens;
    int count = 0;
    for (const TweenPtr& t : all) {
        if (Gone(t)) continue;
        t->Kill(complete);
        ++count;
    }
    if (!Get().ticking) DropFinished();
    return count;
}

int TweenManager::Pause(const Object* target)
{
    return ForTarget(target, [](Tween& t) { t.Pause(); });
}
int TweenManager::Play(const Object* target)
{
    return ForTarget(target, [](Tween& t) { t.Play(); });
}

size_t TweenManager::activeCount()
{
    size_t n = 0;
    for (const TweenPtr& t : Get().tweens) n += Gone(t) ? 0 : 1;
    return n;
}

int TweenManager::CountOf(const Object* target)
{
    return ForTarget(target, [](Tween&) {});
}

Ease TweenManager::defaultEase()
{
    return Get().defaultEase;
}

}  // namespace engine
