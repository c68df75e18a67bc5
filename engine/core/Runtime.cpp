/*
 * Keeps the engine's world in one process-wide state and moves it through its life cycle and its
 * frames. Behaviours come in through Activate, which wakes and enables them, lists them for the
 * per-frame hooks and queues their Start; Deactivate and DestroyNow take them out again. Frame
 * runs hooks, phase callbacks, routines, invokes and destroys in a fixed order. User callbacks may
 * create, disable or destroy objects while a loop is running, so loops that call out tend to walk
 * by index, hold Ref handles, and mark or blank entries until the pass is over.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/RandomSource.h"
#include "engine/core/Internal.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/RoutineScheduler.h"

// Sections: state | hook lists | life cycle | destroy | scenes | batches | invokes | frame | misc

namespace engine {
namespace {

// ---- state ----

struct HookList {
    // A behaviour that leaves is replaced by nullptr instead of being erased, because the other
    // behaviours store their position in this vector and a phase may be walking it. Compact closes
    // the gaps later.
    std::vector<Behaviour*> items;
    size_t holes = 0;
    int iterating = 0;
};

struct PhaseCallback {
    int id;
    Phase phase;
    int order;
    uint64_t seq;
    Runtime::Callback fn;
    bool removed = false;
};

struct PendingDestroy {
    Ref<Object> target;
    double due;
};

struct PendingInvoke {
    Ref<Behaviour> target;
    std::string method;
    double due;
    float rate;
    bool repeat;
    bool cancelled;
};

struct RuntimeState {
    std::vector<std::unique_ptr<Scene>> sceneStore;
    std::vector<Scene*> scenes;
    Scene* active = nullptr;
    Scene* surviving = nullptr;
    int nextSceneHandle = 1;

    HookList lists[3];
    std::vector<Ref<Behaviour>> startQueue;
    std::vector<PendingDestroy> destroys;
    std::vector<PendingInvoke> invokes;
    // Open batches, innermost last. OnAttached puts a new behaviour into the last one, and
    // CloseBatch later delivers its Awake and OnEnable.
    std::vector<std::vector<Ref<Component>>> batches;

    std::vector<PhaseCallback> callbacks;
    std::vector<PhaseCallback> addedWhileRunning;  // joined once the running phase is over
    int callbackDepth = 0;
    bool callbacksRemoved = false;
    int nextCallbackId = 1;
    uint64_t nextSeq = 0;
    int hookDepth = 0;
};

RuntimeState& R()
{
    static RuntimeState s;
    return s;
}

constexpr int kUpdate = 0, kLate = 1, kFixed = 2;
constexpr uint32_t kHookBits[3] = {Hook::Update, Hook::LateUpdate, Hook::FixedUpdate};

// ---- hook lists ----

void Register(Behaviour* b, int32_t* indices)
{
    for (int k = 0; k < 3; ++k) {
        if (!(b->hooks() & kHookBits[k]) || indices[k] >= 0) continue;
        auto& l = R().lists[k];
        indices[k] = static_cast<int32_t>(l.items.size());
        l.items.push_back(b);
    }
}

void Unregister(int32_t* indices)
{
    for (int k = 0; k < 3; ++k) {
        if (indices[k] < 0) continue;
        auto& l = R().lists[k];
        l.items[static_cast<size_t>(indices[k])] = nullptr;
        ++l.holes;
        indices[k] = -1;
    }
}

}  // namespace

namespace {

// Shifts the live entries down and writes each new position back into its behaviour. [A, null, C]
// becomes [A, C], and C's stored index goes from 2 to 1; without that write-back a later
// Unregister would blank the wrong slot. Held off while a phase walks the list, since its loop
// index would then point at another behaviour.
void Compact(int k)
{
    auto& l = R().lists[k];
    if (l.holes == 0 || l.iterating > 0) return;
    size_t j = 0;
    for (Behaviour* b : l.items) {
        if (!b) continue;
        RuntimeAccess::Indices(b)[k] = static_cast<int32_t>(j);
        l.items[j++] = b;
    }
    l.items.resize(j);
    l.holes = 0;
}

void RunPendingStarts()
{
    auto& q = R().startQueue;
    if (q.empty()) return;
    // The size is read again on each turn, so behaviours that a Start call activates are started
    // in this same run.
    for (size_t i = 0; i < q.size(); ++i) {
        Behaviour* b = q[i].Get();
        if (!b) continue;
        // Cleared even if the behaviour turns out to be inactive, so that Activate can queue it
        // again when it is next enabled.
        RuntimeAccess::StartQueued(b) = false;
        if (b->started() || !RuntimeAccess::ActiveEnabled(b)) continue;
        // Set before the call: if Start disables and re-enables its own behaviour, Activate must
        // not queue a second Start.
        RuntimeAccess::Started(b) = true;
        b->Start();
    }
    q.clear();
}

template <class Fn>
void RunHookPhase(int k, Fn&& call)
{
    RunPendingStarts();
    auto& s = R();
    auto& l = s.lists[k];
    Compact(k);
    ++l.iterating;
    ++s.hookDepth;
    // Behaviours registered during the walk land past n and wait for the next run of this phase.
    // The vector may reallocate meanwhile, which is why items are read by index.
    const size_t n = l.items.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = l.items[i];
        if (b && b->started()) call(b);
    }
    --s.hookDepth;
    --l.iterating;
    Compact(k);
}

void InsertCallback(PhaseCallback pc)
{
    auto& cbs = R().callbacks;
    // Sorts by order, then by seq. With callbacks of order 0, 0 and 5 in the list, a new one of
    // order 0 has the highest seq so far and goes in at index 2, after its equals and before the
    // 5.
    auto pos = std::upper_bound(cbs.begin(), cbs.end(), pc, [](const PhaseCallback& a, const PhaseCallback& b) {
        return a.order < b.order || (a.order == b.order && a.seq < b.seq);
    });
    cbs.insert(pos, std::move(pc));
}

void SettleCallbacks()
{
    auto& s = R();
    if (s.callbackDepth > 0) return;
    if (s.callbacksRemoved) {
        s.callbacks.erase(
            std::remove_if(s.callbacks.begin(), s.callbacks.end(), [](const PhaseCallback& p) { return p.removed; }),
            s.callbacks.end());
        s.callbacksRemoved = false;
    }
    if (!s.addedWhileRunning.empty()) {
        auto added = std::move(s.addedWhileRunning);
        s.addedWhileRunning.clear();
        for (auto& pc : added) InsertCallback(std::move(pc));
    }
}

void RunCallbacks(Phase phase)
{
    auto& s = R();
    // While callbacks run, the list does not change shape: additions wait, removals only mark.
    ++s.callbackDepth;
    for (size_t i = 0; i < s.callbacks.size(); ++i) {
        PhaseCallback& pc = s.callbacks[i];
        if (pc.phase == phase && !pc.removed && pc.fn) pc.fn();
    }
    --s.callbackDepth;
    SettleCallbacks();
}

// Visits the object's behaviours, then its children depth first. fn may destroy the object, so
// self is checked after each component, before the component list is touched again, and the
// children are copied as Refs so that destroyed ones are skipped.
void ForEachBehaviour(GameObject* go, const std::function<void(Behaviour*)>& fn)
{
    Ref<GameObject> self(go);
    for (size_t i = 0; i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (c->isBehaviour()) fn(static_cast<Behaviour*>(c));
        if (!self) return;
    }
    std::vector<Ref<GameObject>> kids;
    for (Transform* t : go->transform()->children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (GameObject* g = k.Get()) ForEachBehaviour(g, fn);
}

void CollectSubtree(GameObject* go, std::vector<GameObject*>& out)
{
    out.push_back(go);
    for (Transform* t : go->transform()->children()) CollectSubtree(t->gameObject(), out);
}

}  // namespace

// ---- life cycle ----

void RuntimeAccess::OnAttached(Component* c)
{
    if (!c->isBehaviour()) return;
    auto& s = R();
    if (!s.batches.empty()) {
        c->mInBatch = true;
        s.batches.back().emplace_back(c);
        return;
    }
    if (c->gameObject()->activeInHierarchy()) Activate(c);
}

// Brings a behaviour up as far as its state allows: Awake once in its life, then hook
// registration, a queued Start and OnEnable. A disabled behaviour on an active object still gets
// Awake, and the rest follows when EnableChanged calls again.
void RuntimeAccess::Activate(Component* c)
{
    if (!c->isBehaviour() || c->mInBatch || c->mDying) return;
    auto* b = static_cast<Behaviour*>(c);
    GameObject* go = b->gameObject();
    if (!go->activeInHierarchy() || go->mDestroying) return;
    Ref<Behaviour> self(b);
    if (!b->mAwoken) {
        b->mAwoken = true;
        b->Awake();
        if (!self) return;
    }
    // Everything is tested again because Awake may have disabled the behaviour, deactivated or
    // begun destroying its object, or already enabled it through a nested call.
    if (b->mEnabled && go->activeInHierarchy() && !b->mActiveEnabled && !go->mDestroying) {
        // Set before OnEnable so that a disable from inside OnEnable finds the behaviour active
        // and takes it out of the lists.
        b->mActiveEnabled = true;
        Register(b, b->mListIndex);
        if (!b->mStarted && !b->mStartQueued) {
            b->mStartQueued = true;
            R().startQueue.emplace_back(b);
        }
        b->OnEnable();
    }
}

void RuntimeAccess::Deactivate(Component* c)
{
    if (!c->isBehaviour()) return;
    auto* b = static_cast<Behaviour*>(c);
    if (!b->mActiveEnabled) return;
    // Cleared before OnDisable, so a nested or repeated Deactivate returns early and OnDisable
    // runs once per activation.
    b->mActiveEnabled = false;
    Unregister(b->mListIndex);
    b->OnDisable();
}

void RuntimeAccess::EnableChanged(Behaviour* b)
{
    if (b->mEnabled) Activate(b);
    else Deactivate(b);
}

void RuntimeAccess::RefreshActive(GameObject* go)
{
    Transform* parent = go->transform()->parent();
    // An object is active only if it and its ancestors are; the parent's cached flag already
    // stands for the whole chain above. A child with mActiveSelf set under an inactive parent
    // yields false.
    bool want = go->mActiveSelf && !go->mDestroying && (!parent || parent->gameObject()->mActiveInHierarchy);
    if (want == go->mActiveInHierarchy) return;
    go->mActiveInHierarchy = want;
    go->transform()->OnHierarchyChanged();
    Ref<GameObject> self(go);
    for (size_t i = 0; i < go->mComponents.size(); ++i) {
        Component* c = go->mComponents[i].get();
        if (!c->isBehaviour()) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (want) {
            // An OnEnable may have deactivated the object again; the nested RefreshActive has then
            // dealt with the components, and going on would undo its work.
            if (!go->mActiveInHierarchy) break;
            Activate(b);
        } else {
            if (go->mActiveInHierarchy) break;
            Deactivate(b);
            if (self) b->StopAllRoutines();
        }
        if (!self) return;
    }
    if (go->mActiveInHierarchy != want) return;  // a callback flipped it again and handled the children
    std::vector<Ref<GameObject>> kids;
    kids.reserve(go->transform()->children().size());
    for (Transform* t : go->transform()->children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids) {
        GameObject* g = k.Get();
        // Children that a callback destroyed or moved to another parent are left out.
        if (g && self && g->transform()->parent() == go->transform()) RefreshActive(g);
    }
}

// Internal flags used by RunPendingStarts.
bool& RuntimeAccess::StartQueued(Behaviour* b)
{
    return b->mStartQueued;
}
bool& RuntimeAccess::Started(Behaviour* b)
{
    return b->mStarted;
}
bool RuntimeAccess::ActiveEnabled(const Behaviour* b)
{
    return b->mActiveEnabled;
}

// ---- destroy ----

void RuntimeAccess::QueueDestroy(Object* obj, float delay)
{
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject", t);
        return;
    }
    obj->mDestroyRequested = true;
    double due = Time::timeAsDouble() + (delay > 0.0f ? delay : 0.0f);
    // Only queued here: RunDestroys does the work once the entry is due. A request without delay
    // gets -1.0 so that the next run takes it, and the Ref lets the entry lapse if the object dies
    // earlier by other means.
    R().destroys.push_back(PendingDestroy{Ref<Object>(obj), delay > 0.0f ? due : -1.0});
}

// Destroys an object with its subtree, or one component. A tree goes in stages: mark, OnDisable
// for all of it, OnDestroy for all of it, detach, delete. This call deletes nothing until both
// handler rounds are over, and it holds Refs meanwhile because a handler may destroy something
// itself.
void RuntimeAccess::DestroyNow(Object* obj)
{
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        // A handler that destroys an object already on its way out ends here instead of freeing it
        // twice.
        if (go->mDestroying) return;
        Ref<GameObject> self(go);
        std::vector<GameObject*> tree;
        CollectSubtree(go, tree);
        // Marked before any handler runs, so Activate refuses to bring the tree's behaviours back.
        for (GameObject* g : tree) g->mDestroying = true;
        // OnDisable everywhere first (parents first), routines stop.
        std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
        for (auto& r : refs) {
            GameObject* g = r.Get();
            if (!g) continue;
            g->mActiveInHierarchy = false;
            ForEachBehaviourShallow(g, [](Behaviour* b) {
                Deactivate(b);
                b->StopAllRoutines();
            });
        }
        // Then OnDestroy for every behaviour that woke.
        for (auto& r : refs) {
            GameObject* g = r.Get();
            if (!g) continue;
            ForEachBehaviourShallow(g, [](Behaviour* b) {
                b->mDying = true;
                if (b->mAwoken) b->OnDestroy();
            });
        }
        if (!self) return;
        // Detach the top and free the tree, children first.
        Transform* t = go->transform();
        if (Transform* p = t->parent()) {
            auto& sib = p->mChildren;
            sib.erase(std::find(sib.begin(), sib.end(), t));
            t->mParent = nullptr;
            p->OnHierarchyChanged();
        } else if (go->mScene) {
            RemoveRoot(go->mScene, go);
        }
        // Gathered afresh, because the handlers may have added, moved or destroyed objects since
        // the first collection.
        tree.clear();
        CollectSubtree(go, tree);
        for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
            GameObject* g = *it;
            // Its children were deleted earlier in this backward walk, so the list holds only dead
            // pointers by now.
            g->transform()->mChildren.clear();
            // Components go last to first, the Transform last of all.
            while (!g->mComponents.empty()) g->mComponents.pop_back();
            delete g;
        }
        return;
    }
    auto* c = dynamic_cast<Component*>(obj);
    if (!c) return;
    if (dynamic_cast<Transform*>(c)) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject", c);
        return;
    }
    if (c->mDying) return;
    c->mDying = true;
    Ref<Component> self(c);
    if (c->isBehaviour()) {
        auto* b = static_cast<Behaviour*>(c);
        Deactivate(b);
        if (!self) return;
        b->StopAllRoutines();
        if (b->mAwoken) b->OnDestroy();
        if (!self) return;
    }
    GameObject* go = c->gameObject();
    auto& comps = go->mComponents;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // Taken out of the vector before it is freed, so the list no longer contains the
            // component when its destructor runs.
            auto keep = std::move(*it);
            comps.erase(it);
            go->transform()->OnHierarchyChanged();
            keep.reset();
            break;
        }
}

void RuntimeAccess::ForEachBehaviourShallow(GameObject* go, void (*fn)(Behaviour*))
{
    Ref<GameObject> self(go);
    for (size_t i = 0; i < go->mComponents.size(); ++i) {
        Component* c = go->mComponents[i].get();
        if (!c->isBehaviour()) continue;
        Ref<Component> cr(c);
        fn(static_cast<Behaviour*>(c));
        if (!self) return;
        (void)cr;
    }
}

// ---- scenes ----

void RuntimeAccess::AddRoot(Scene* s, GameObject* go, int index)
{
    auto& roots = s->mRoots;
    // With three roots, index 1 inserts before the second, while -1 and 3 both append.
    if (index < 0 || index >= static_cast<int>(roots.size())) roots.push_back(go);
    else roots.insert(roots.begin() + index, go);
}

void RuntimeAccess::RemoveRoot(Scene* s, GameObject* go)
{
    auto& roots = s->mRoots;
    // Search from the back: mass destruction usually goes last to first.
    for (size_t i = roots.size(); i-- > 0;)
        if (roots[i] == go) {
            roots.erase(roots.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void RuntimeAccess::SetSceneRecursive(GameObject* go, Scene* s)
{
    go->mScene = s;
    for (Transform* t : go->transform()->children()) SetSceneRecursive(t->gameObject(), s);
}

Scene* Runtime::CreateScene(std::string name)
{
    auto& s = R();
    std::unique_ptr<Scene> scene(new Scene(std::move(name), s.nextSceneHandle++));
    Scene* raw = scene.get();
    s.sceneStore.push_back(std::move(scene));
    // The scene-surviving scene stays last in the list.
    auto pos = s.surviving ? std::find(s.scenes.begin(), s.scenes.end(), s.surviving) : s.scenes.end();
    // With [A, surviving] in the list, a new scene B gives [A, B, surviving].
    s.scenes.insert(pos, raw);
    if (!s.active) s.active = raw;
    return raw;
}

Scene* Runtime::activeScene()
{
    return R().active;
}

Scene* Runtime::EnsureActiveScene()
{
    auto& s = R();
    if (!s.active) {
        Scene* sc = CreateScene("Untitled");
        s.active = sc;
    }
    return s.active;
}

bool Runtime::SetActiveScene(Scene* scene)
{
    // The validity check only compares addresses, so it has to come before the first use of the
    // scene's members; the pointer may be stale.
    if (!scene || !IsValidScene(scene) || scene->isDontDestroyOnLoad()) return false;
    R().active = scene;
    return true;
}

const std::vector<Scene*>& Runtime::scenes()
{
    return R().scenes;
}
int Runtime::sceneCount()
{
    int n = 0;
    for (Scene* s : R().scenes)
        if (!s->isDontDestroyOnLoad()) ++n;
    return n;
}

Scene* Runtime::GetSceneByName(const std::string& name)
{
    for (Scene* s : R().scenes)
        if (s->name() == name || (!s->path().empty() && s->path() == name)) return s;
    return nullptr;
}

Scene* Runtime::GetSceneByHandle(int handle)
{
    for (Scene* s : R().scenes)
        if (s->handle() == handle) return s;
    return nullptr;
}

bool Runtime::IsValidScene(const Scene* scene)
{
    if (!scene) return false;
    for (Scene* s : R().scenes)
        if (s == scene) return true;
    return false;
}

Scene* Runtime::dontDestroyOnLoadScene()
{
    auto& s = R();
    if (!s.surviving) {
        std::unique_ptr<Scene> scene(new Scene("DontDestroyOnLoad", s.nextSceneHandle++));
        scene->mSurviving = true;
        s.surviving = scene.get();
        s.scenes.push_back(scene.get());
        s.sceneStore.push_back(std::move(scene));
    }
    return s.surviving;
}

// Destroys the scene's roots, from the back, before taking the scene out of the lists and freeing
// it, so handlers still find a valid scene while they run. The loop reads the roots afresh on
// every turn because handlers can add or remove some.
bool Runtime::UnloadSceneImmediate(Scene* scene)
{
    auto& s = R();
    if (!IsValidScene(scene)) return false;
    scene->mLoaded = false;
    while (!scene->mRoots.empty()) {
        GameObject* go = scene->mRoots.back();
        size_t before = scene->mRoots.size();
        Object::DestroyImmediate(go);
        // The root is still last and nothing was removed, so without this step the loop would
        // never end.
        if (scene->mRoots.size() == before && !scene->mRoots.empty() && scene->mRoots.back() == go) {
            scene->mRoots.pop_back();  // could not be destroyed (already dying): drop it
        }
    }
    s.scenes.erase(std::find(s.scenes.begin(), s.scenes.end(), scene));
    if (s.surviving == scene) s.surviving = nullptr;
    if (s.active == scene) {
        // The first loaded ordinary scene takes over; with none left, active stays null until a
        // scene is created.
        s.active = nullptr;
        for (Scene* other : s.scenes)
            if (!other->isDontDestroyOnLoad() && other->isLoaded()) {
                s.active = other;
                break;
            }
    }
    for (auto it = s.sceneStore.begin(); it != s.sceneStore.end(); ++it)
        if (it->get() == scene) {
            s.sceneStore.erase(it);
            break;
        }
    return true;
}

bool Runtime::MoveGameObjectToScene(GameObject* go, Scene* scene)
{
    // Only roots can move: a child shares its root's scene, so moving it alone would split the
    // tree.
    if (!go || !IsValidScene(scene) || go->transform()->parent()) return false;
    if (go->scene() == scene) return true;
    if (go->scene()) RuntimeAccess::RemoveRoot(go->scene(), go);
    RuntimeAccess::SetSceneRecursive(go, scene);
    RuntimeAccess::AddRoot(scene, go);
    return true;
}

// ---- batches ----

int RuntimeAccess::OpenBatch()
{
    auto& b = R().batches;
    b.emplace_back();
    return static_cast<int>(b.size()) - 1;
}

void RuntimeAccess::CloseBatch(int depth, bool deliver)
{
    auto& batches = R().batches;
    if (depth < 0 || depth >= static_cast<int>(batches.size())) return;
    std::vector<Ref<Component>> items = std::move(batches[static_cast<size_t>(depth)]);
    batches.erase(batches.begin() + depth);
    // All flags are cleared before the first Activate, so an Awake in this batch can bring up
    // another member of it.
    for (auto& r : items)
        if (Component* c = r.Get()) c->mInBatch = false;
    if (!deliver) return;
    for (auto& r : items)
        if (Component* c = r.Get())
            if (c->gameObject()->activeInHierarchy()) Activate(c);
}

// ---- invokes ----

void RuntimeAccess::AddInvoke(Behaviour* b, std::string_view method, float delay, float rate, bool repeat)
{
    if (!b) return;
    if (!b->typeInfo() || !b->typeInfo()->FindMethod(method)) {
        Debug::LogWarning(std::string("Invoke: no registered method \"") + std::string(method) + "\"", b);
        return;
    }
    double due = Time::timeAsDouble() + (delay > 0.0f ? delay : 0.0f);
    R().invokes.push_back(PendingInvoke{Ref<Behaviour>(b), std::string(method), due, rate, repeat, false});
}

void RuntimeAccess::CancelInvokes(const Behaviour* b, std::string_view method, bool all)
{
    for (auto& inv : R().invokes)
        if (inv.target.Get() == b && (all || inv.method == method)) inv.cancelled = true;
}

bool RuntimeAccess::HasInvoke(const Behaviour* b, std::string_view method, bool any)
{
    for (auto& inv : R().invokes)
        if (!inv.cancelled && inv.target.Get() == b && (any || inv.method == method)) return true;
    return false;
}

namespace {
void RunInvokes()
{
    auto& list = R().invokes;
    if (list.empty()) return;
    const double now = Time::timeAsDouble();
    // Invokes added by a called method lie past n and wait for the next frame, even with no delay.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        if (list[i].cancelled || list[i].due > now) continue;
        Behaviour* b = list[i].target.Get();
        if (!b) {
            list[i].cancelled = true;
            continue;
        }
        // Copied because the called method may add invokes and reallocate the list.
        std::string method = list[i].method;
        // The entry is updated before the call, so a cancel from inside the method holds. Adding
        // rate to due rather than to now keeps the rhythm: due 1.0, rate 0.5 and now 1.7 give one
        // call and a new due of 1.5, already past, so the next call follows one frame later. A
        // repeat with a rate of zero or less runs once.
        if (list[i].repeat && list[i].rate > 0.0f) list[i].due += list[i].rate;
        else list[i].cancelled = true;
        // An inactive object misses this call; a repeating invoke keeps its schedule, a single one
        // is used up.
        if (b->gameObject()->activeInHierarchy()) TypeRegistry::Invoke(b, method);
    }
    list.erase(std::remove_if(list.begin(), list.end(), [](const PendingInvoke& p) { return p.cancelled; }), list.end());
}

void RunDestroys()
{
    auto& list = R().destroys;
    const double now = Time::timeAsDouble();
    // Destroys requested by OnDestroy handlers are handled in the same frame.
    for (int round = 0; round < 16 && !list.empty(); ++round) {
        bool any = false;
        // Requests appended during this round lie past n and are taken up by the next round. After
        // 16 rounds whatever is left waits for the next frame, which bounds handlers that keep
        // requesting destroys.
        const size_t n = list.size();
        for (size_t i = 0; i < n; ++i) {
            if (list[i].due > now) continue;
            Ref<Object> target = list[i].target;
            // Blanked before the destroy call, since handlers may grow the list and move its
            // entries; the empty target lets remove_if drop the entry.
            list[i].due = std::numeric_limits<double>::infinity();
            list[i].target.Reset();
            any = true;
            if (Object* o = target.Get()) Object::DestroyImmediate(o);
        }
        list.erase(std::remove_if(list.begin(), list.end(), [](const PendingDestroy& p) { return !p.target; }), list.end());
        if (!any) break;
    }
}
}  // namespace

// ---- frame ----

void Runtime::Frame(double realDelta)
{
    auto& t = GetTimeState();
    if (realDelta < 0.0) realDelta = 0.0;
    ++t.frameCount;
    t.unscaledDeltaTime = static_cast<float>(realDelta);
    t.unscaledTime += realDelta;
    t.realtime += realDelta;
    // Long frames are cut to maximumDeltaTime before scaling, for game time only: with a maximum
    // of 0.1 and a timeScale of 0.5, a real delta of 0.4 adds 0.05 to time but 0.4 to
    // unscaledTime.
    double gameDelta = std::min(realDelta, static_cast<double>(t.maximumDeltaTime)) * t.timeScale;
    t.deltaTime = static_cast<float>(gameDelta);
    t.time += gameDelta;

    // Fixed steps catch up with game time.
    const double eps = 1e-9;
    // Runs as many steps as fit: with fixedDeltaTime 0.02, fixedTime 0 and time 0.05 there are two
    // steps, and the remaining 0.01 carries over to later frames. eps keeps rounding in the sums
    // from delaying a step that is exactly due.
    while (t.fixedTime + t.fixedDeltaTime <= t.time + eps) {
        t.fixedTime += t.fixedDeltaTime;
        // Raised before the hooks, so a FixedStep wait begun in this step's FixedUpdate ends with
        // the next step and not this one.
        ++t.fixedStepCount;
        t.inFixed = true;
        RunHookPhase(kFixed, [](Behaviour* b) { b->FixedUpdate(); });
        RunCallbacks(Phase::FixedPhysics);
        RoutineScheduler::Run(RoutineScheduler::Pass::Fixed);
        t.inFixed = false;
    }

    RunCallbacks(Phase::EarlyUpdate);
    RunCallbacks(Phase::Input);
    RunHookPhase(kUpdate, [](Behaviour* b) { b->Update(); });
    RoutineScheduler::Run(RoutineScheduler::Pass::Frame);
    RunInvokes();
    RunCallbacks(Phase::LateTick);
    RunHookPhase(kLate, [](Behaviour* b) { b->LateUpdate(); });
    RunCallbacks(Phase::Render);
    RoutineScheduler::Run(RoutineScheduler::Pass::EndOfFrame);
    // An object destroyed without delay during Update still gets its LateUpdate and goes only
    // here.
    RunDestroys();
    RunCallbacks(Phase::PostFrame);
    Input::EndFrame();
}

void Runtime::AdvanceRealTime(double seconds)
{
    if (seconds > 0.0) GetTimeState().realtime += seconds;
}

// ---- module hooks ----

int Runtime::AddPhaseCallback(Phase phase, Callback fn, int order)
{
    auto& s = R();
    int id = s.nextCallbackId++;
    PhaseCallback pc{id, phase, order, s.nextSeq++, std::move(fn)};
    if (s.callbackDepth > 0) s.addedWhileRunning.push_back(std::move(pc));
    else InsertCallback(std::move(pc));
    return id;
}

void Runtime::RemovePhaseCallback(int id)
{
    auto& s = R();
    for (auto& p : s.callbacks)
        if (p.id == id) {
            p.removed = true;
            s.callbacksRemoved = true;
        }
    auto& added = s.addedWhileRunning;
    // Nothing walks the waiting list, so entries there can be erased at once, unlike those in
    // callbacks.
    added.erase(std::remove_if(added.begin(), added.end(), [id](const PhaseCallback& p) { return p.id == id; }),
                added.end());
    SettleCallbacks();
}

void Runtime::ClearPhaseCallbacks()
{
    auto& s = R();
    for (auto& p : s.callbacks) p.removed = true;
    s.callbacksRemoved = !s.callbacks.empty();
    s.addedWhileRunning.clear();
    SettleCallbacks();
}

// ---- application events ----

namespace {
void SendToAll(const std::function<void(Behaviour*)>& fn)
{
    std::vector<Ref<GameObject>> roots;
    for (Scene* s : R().scenes)
        for (GameObject* g : s->roots()) roots.emplace_back(g);
    for (auto& r : roots)
        if (GameObject* g = r.Get())
            ForEachBehaviour(g, [&](Behaviour* b) {
                if (b->awoken() && b->isActiveAndEnabled()) fn(b);
            });
}
}  // namespace

void Runtime::SendApplicationPause(bool paused)
{
    Application::SetPausedState(paused);
    SendToAll([paused](Behaviour* b) { b->OnApplicationPause(paused); });
}

void Runtime::SendApplicationFocus(bool focused)
{
    Application::SetFocusedState(focused);
    SendToAll([focused](Behaviour* b) { b->OnApplicationFocus(focused); });
}

void Runtime::SendApplicationQuit()
{
    Application::Quit();
    SendToAll([](Behaviour* b) { b->OnApplicationQuit(); });
}

// ---- misc ----

void Runtime::Reset()
{
    // Phase callbacks and the id counters are kept, so registered modules stay hooked in across a
    // reset.
    auto& s = R();
    RoutineScheduler::Clear();
    // Destroy every scene's objects, the surviving scene included.
    while (!s.scenes.empty()) UnloadSceneImmediate(s.scenes.back());
    s.sceneStore.clear();
    s.active = nullptr;
    s.surviving = nullptr;
    for (auto& l : s.lists) {
        l.items.clear();
        l.holes = 0;
    }
    s.startQueue.clear();
    s.destroys.clear();
    s.invokes.clear();
    s.batches.clear();
    // Second pass for routines that OnDisable or OnDestroy handlers started during the unloading
    // above.
    RoutineScheduler::Clear();
    GetTimeState() = TimeState{};
    Input::ResetState();
    Application::ResetState();
    Random::InitState(0);
    RandomSource::SeedGame(0);
}

size_t Runtime::updateListSize()
{
    return R().lists[kUpdate].items.size() - R().lists[kUpdate].holes;
}
size_t Runtime::routineCount()
{
    return RoutineScheduler::count();
}

}  // namespace engine
