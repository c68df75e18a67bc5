/*
 * Creates scene objects, wires components into them, finds objects in the scenes open for
 * searching, and delivers messages by method name. Owner and scene links are set by hand through
 * RuntimeAccess, and the order matters, since a component must be fully described before its
 * life-cycle hooks can run. Searches walk the Transform tree and return active objects only.
 * Messages take two passes: receivers are first collected as Refs, then invoked, so a handler may
 * destroy objects or change the tree without upsetting a running loop.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Internal.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

GameObject::GameObject() = default;
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent)
{
    // A parent already being destroyed counts as no parent, so the new object becomes a root of
    // the active scene instead of joining a dying subtree.
    if (parent && parent->gameObject()->mDestroying) parent = nullptr;
    auto* go = new GameObject();
    go->mName = std::move(name);
    auto t = std::make_unique<Transform>();
    go->mTransform = t.get();
    RuntimeAccess::SetComponentOwner(t.get(), go);
    go->mComponents.push_back(std::move(t));
    go->mTransform->mTypeInfo = TypeRegistry::Find<Transform>();
    if (parent) {
        go->mScene = parent->gameObject()->scene();
        go->mTransform->mParent = parent;
        parent->mChildren.push_back(go->mTransform);
        // A new object has its own active flag set, so its state in the hierarchy is exactly that
        // of its parent.
        go->mActiveInHierarchy = parent->gameObject()->activeInHierarchy();
    } else {
        Scene* s = Runtime::EnsureActiveScene();
        go->mScene = s;
        RuntimeAccess::AddRoot(s, go);
        go->mActiveInHierarchy = true;
    }
    return go;
}

GameObject* GameObject::CreateInScene(std::string name, Scene* scene)
{
    GameObject* go = Create(std::move(name), nullptr);
    // A null, identical or invalid scene leaves the object where Create put it, as a root of the
    // active scene.
    if (scene && scene != go->mScene && Runtime::IsValidScene(scene)) Runtime::MoveGameObjectToScene(go, scene);
    return go;
}

void GameObject::SetLayer(int layer)
{
    if (layer >= 0 && layer < 32) mLayer = layer;
}

void GameObject::SetActive(bool active)
{
    // Setting the same value again returns here, so hooks don't run twice, and an object being
    // destroyed can't be switched on or off any more.
    if (mActiveSelf == active || mDestroying) return;
    mActiveSelf = active;
    RuntimeAccess::RefreshActive(this);
}

// Takes ownership of the component; the returned pointer is borrowed and lives only as long as the
// entry in mComponents.
Component* GameObject::AttachComponent(std::unique_ptr<Component> c, uint32_t hooks)
{
    Component* raw = c.get();
    RuntimeAccess::SetComponentOwner(raw, this);
    raw->mHooks = hooks;
    mComponents.push_back(std::move(c));
    mTransform->OnHierarchyChanged();
    raw->mTypeInfo = TypeRegistry::FindFor(*raw);
    // HooksOf yields 0 for a type without kHooks, and the registered hooks then fill in. This has
    // to come before OnAttached, which receives the component ready for its life cycle.
    if (raw->mTypeInfo && raw->mHooks == 0) raw->mHooks = raw->mTypeInfo->hooks;
    RuntimeAccess::OnAttached(raw);
    return raw;
}

// Swaps in a new Transform while keeping values, parent, children and sibling position. Every link
// to the old one held in the tree is redirected before the old one is deleted.
Transform* GameObject::ReplaceTransform(std::unique_ptr<Transform> t)
{
    Transform* old = mTransform;
    Transform* nt = t.get();
    RuntimeAccess::SetComponentOwner(nt, this);
    nt->CopyFrom(*old);
    nt->mParent = old->mParent;
    nt->mChildren = std::move(old->mChildren);
    old->mChildren.clear();
    for (Transform* c : nt->mChildren) c->mParent = nt;
    // Replacing in place keeps the sibling index: children a, old, b become a, nt, b. A root needs
    // no such step, as the scene lists its roots as GameObjects.
    if (old->mParent) std::replace(old->mParent->mChildren.begin(), old->mParent->mChildren.end(), old, nt);
    nt->mTypeInfo = TypeRegistry::FindFor(*nt);
    mTransform = nt;
    for (auto& c : mComponents)
        if (c.get() == old) {
            // Reusing the slot keeps the Transform first among the components. Pointers to the old
            // Transform dangle from here on.
            c = std::move(t);  // deletes the old transform
            break;
        }
    nt->MarkDirty();
    return nt;
}

Component* GameObject::AddComponent(const TypeInfo& type)
{
    if (!type.factory) return nullptr;
    return type.factory(*this);
}

Component* GameObject::AddComponent(std::string_view typeName)
{
    const TypeInfo* t = TypeRegistry::Find(typeName);
    return t ? AddComponent(*t) : nullptr;
}

Component* GameObject::GetComponent(std::string_view typeName) const
{
    for (const auto& c : mComponents)
        if (c->typeInfo() && c->typeInfo()->IsA(typeName)) return c.get();
    return nullptr;
}

std::vector<Scene*> GameObject::LoadedScenesForSearch()
{
    std::vector<Scene*> out;
    for (Scene* s : Runtime::scenes())
        if (s->isLoaded() || s->isDontDestroyOnLoad()) out.push_back(s);
    return out;
}

// A bare name such as "Panel" matches at any depth, while a slash ties the search to the roots.
// "/Shop/Panel/Close" loses its leading slash and splits into root name "Shop" and rest
// "Panel/Close"; "/Shop" has an empty rest and can only match a root.
GameObject* GameObject::Find(std::string_view path)
{
    if (path.empty()) return nullptr;
    bool absolute = path.front() == '/';
    if (absolute) path.remove_prefix(1);
    size_t slash = path.find('/');
    if (slash == std::string_view::npos && !absolute) {
        GameObject* found = nullptr;
        struct Walk {
            static bool Go(GameObject* g, std::string_view n, GameObject*& out)
            {
                // An inactive object hides its whole branch, because nothing below it can be
                // active in the hierarchy.
                if (!g->activeInHierarchy()) return false;
                if (g->name() == n) {
                    out = g;
                    return true;
                }
                for (Transform* c : g->transform()->children())
                    if (Go(c->gameObject(), n, out)) return true;
                return false;
            }
        };
        for (Scene* s : LoadedScenesForSearch())
            for (GameObject* r : s->roots())
                if (Walk::Go(r, path, found)) return found;
        return nullptr;
    }
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (Scene* s : LoadedScenesForSearch())
        for (GameObject* r : s->roots()) {
            if (r->name() != rootName) continue;
            GameObject* target = r;
            if (!rest.empty()) {
                Transform* t = r->transform()->Find(rest);
                // Several roots may share a name, so a root lacking the rest of the path doesn't
                // end the search. The same goes for an inactive target below.
                if (!t) continue;
                target = t->gameObject();
            }
            if (target->activeInHierarchy()) return target;
        }
    return nullptr;
}

// Differs from Find in that the first name may belong to any active object. For "Shop/Panel/Close"
// each active "Shop" is tried in walk order until one has an active "Panel/Close" beneath it.
GameObject* GameObject::FindFromAny(std::string_view path)
{
    const size_t slash = path.find('/');
    const std::string_view firstName = path.substr(0, slash);
    GameObject* found = nullptr;
    ForEachObject([&](GameObject* go) {
        // ForEachObject can't be stopped early, so once found is set the remaining calls return at
        // once and the first match stands.
        if (found || go->name() != firstName || !go->activeInHierarchy()) return;
        if (slash == std::string_view::npos) {
            found = go;
            return;
        }
        Transform* child = go->transform()->Find(path.substr(slash + 1));
        if (child && child->gameObject()->activeInHierarchy()) found = child->gameObject();
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    GameObject* found = nullptr;
    ForEachObject([&](GameObject* g) {
        if (!found && g->activeInHierarchy() && g->CompareTag(tag)) found = g;
    });
    return found;
}

void GameObject::DeliverMessage(std::string_view method, const Args& args, std::vector<Ref<Component>>& receivers)
{
    for (auto& r : receivers) {
        Component* c = r.Get();
        if (!c) continue;  // destroyed by an earlier receiver
        // Checked again although collection did so too, because an earlier receiver may have
        // deactivated this object in the meantime.
        if (!c->gameObject()->activeInHierarchy()) continue;
        if (const TypeInfo* t = c->typeInfo())
            if (const MethodInfo* m = t->FindMethod(method)) m->invoke(c, args);
    }
}

namespace {
// Only gathers and invokes nothing, so the component list can't change under this loop. Components
// without a registered type or without the method are left out.
void CollectReceivers(const GameObject* go, std::string_view method, std::vector<Ref<Component>>& out)
{
    if (!go->activeInHierarchy()) return;
    for (const auto& c : go->components())
        if (const TypeInfo* t = c->typeInfo())
            if (t->FindMethod(method)) out.emplace_back(c.get());
}
}  // namespace

void GameObject::SendMessage(std::string_view method, const Args& args)
{
    std::vector<Ref<Component>> receivers;
    CollectReceivers(this, method, receivers);
    DeliverMessage(method, args, receivers);
}

void GameObject::SendMessageUpwards(std::string_view method, const Args& args)
{
    std::vector<Ref<Component>> receivers;
    // An inactive object adds no receivers but the climb continues, so active ancestors above it
    // still get the message.
    for (Transform* t = mTransform; t; t = t->parent()) CollectReceivers(t->gameObject(), method, receivers);
    DeliverMessage(method, args, receivers);
}

void GameObject::BroadcastMessage(std::string_view method, const Args& args)
{
    std::vector<Ref<Component>> receivers;
    struct Walk {
        static void Go(const GameObject* g, std::string_view m, std::vector<Ref<Component>>& out)
        {
            // Stops the descent at an inactive child, which spares walking a branch that could
            // yield no receivers.
            if (!g->activeInHierarchy()) return;
            CollectReceivers(g, m, out);
            for (Transform* c : g->transform()->children()) Go(c->gameObject(), m, out);
        }
    };
    Walk::Go(this, method, receivers);
    DeliverMessage(method, args, receivers);
}

}  // namespace engine
