/*
 * Turns parsed template or scene data into live objects, and live objects back into such data.
 * Build works in two passes: Builder creates all objects and components, recursing into nested
 * templates, then each Scope reads the fields of its file, so a reference may point at an object
 * created later. An AwakeBatch spans both passes and is finished only when no error was collected;
 * otherwise all roots are destroyed. Capture does the reverse for cloning, writing references as
 * ids that Build can resolve.
 */
#include "engine/resources/TemplateInstantiator.h"

#include <map>
#include <memory>

#include "engine/core/AwakeBatch.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Template.h"
#include "engine/resources/TemplateData.h"
#include "engine/resources/TransformBlockReaders.h"

namespace engine {

namespace {

// The outer file counts too, so 15 levels of templates fit below it.
constexpr int kMaxNesting = 16;

/// The objects of one file (the outer one, or a nested template) and their pending fields.
class Scope : public FieldContext {
public:
    // Keeps references only: the data must outlive the scope, and all scopes of one build add to
    // the same two message lists.
    Scope(const TemplateData& data, std::vector<std::string>& errors, std::vector<std::string>& warnings)
        : mData(data), mErrors(errors), mWarnings(warnings)
    {
    }

    struct Pending {
        const TemplateComponentData* entry;
        const TemplateObjectData* node;
        // Becomes null if the component is destroyed before the second pass, which then skips it.
        Ref<Component> component;
        const TypeInfo* type;
    };

    // Looks among the file's own ids first, then in the external range: kExternalIdBase + 2 gives
    // externals[2], provided there are at least three. Anything else is nullptr. Each file has its
    // own Scope, so an outer file can reach a nested instance only by its root.
    GameObject* ResolveObject(int64_t fileId) override
    {
        if (auto it = mIds.find(fileId); it != mIds.end()) return it->second.Get();
        if (fileId >= kExternalIdBase && fileId - kExternalIdBase < static_cast<int64_t>(mData.externals.size()))
            return dynamic_cast<GameObject*>(ObjectRegistry::Resolve(mData.externals[fileId - kExternalIdBase]));
        return nullptr;
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view path, std::type_index assetType) override
    {
        return Resources::Load(path, assetType);
    }
    // Called by field readers. Tolerant data turns the message into a warning, so a clone survives
    // a field that does not fit.
    void ReportError(std::string message) override
    {
        std::string text = mData.file + ": " + mWhere + ": " + message;
        (mData.tolerant ? mWarnings : mErrors).push_back(std::move(text));
        mReported = true;
    }

    // For problems in the structure of the file; an error even when the data is tolerant.
    void Fail(const std::string& where, const std::string& what)
    {
        mErrors.push_back(mData.file + ": " + where + ": " + what);
    }
    void Bind(const TemplateObjectData& node, GameObject* go)
    {
        // An object without an id is still built, but no field can refer to it.
        if (node.id) mIds[*node.id] = Ref<GameObject>(go);
    }

    // Pass 2: every field of every component of this file.
    void ReadFields()
    {
        for (const Pending& p : mPending) {
            Component* c = p.component.Get();
            if (!c) continue;
            for (auto it = p.entry->fields.begin(); it != p.entry->fields.end(); ++it) {
                mWhere = p.node->path + " [" + p.type->name + "]." + it.key();
                const FieldInfo* field = p.type->FindField(it.key());
                // A field that exists but has no reader is reported as unknown as well.
                if (!field || !field->read) {
                    Fail(p.node->path + " [" + p.type->name + "]", "unknown field '" + it.key() + "'");
                    continue;
                }
                // Cleared for each field, so the general message below is added only when the
                // reader failed without giving a reason of its own.
                mReported = false;
                if (!field->read(c, it.value(), *this) && !mReported) ReportError("value does not fit the field");
            }
        }
    }

    const TemplateData& mData;
    std::vector<Pending> mPending;

private:
    std::vector<std::string>& mErrors;
    std::vector<std::string>& mWarnings;
    std::map<int64_t, Ref<GameObject>> mIds;
    std::string mWhere;
    bool mReported = false;
};

class Builder {
public:
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // Held by pointer so that references to a scope, such as the outer one in Build, stay valid
    // when nested templates add more.
    std::vector<std::unique_ptr<Scope>> scopes;
    // Pending entries point into nested template data until the fields are read, so that data must
    // not be freed before then.
    std::vector<std::shared_ptr<const TemplateData>> keepAlive;
    // Files being built right now, outermost first. Entries are popped when done, so using one
    // template twice side by side is allowed, while containing itself is not.
    std::vector<std::string> fileStack;

    Scope& NewScope(const TemplateData& data)
    {
        scopes.push_back(std::make_unique<Scope>(data, errors, warnings));
        return *scopes.back();
    }

    // Pass 1 for one object and its subtree; returns the object (also on errors, so it can be destroyed).
    GameObject* BuildObject(const TemplateObjectData& node, Transform* parent, Scene* scene, Scope& scope)
    {
        if (!node.templatePath.empty()) return BuildNested(node, parent, scene, scope);
        // The scene matters only for an object without a parent; children are called with a null
        // scene.
        GameObject* go = parent ? GameObject::Create(node.name.value_or("GameObject"), parent)
                                : GameObject::CreateInScene(node.name.value_or("GameObject"), scene);
        scope.Bind(node, go);
        ApplyHeader(node, *go, scope);
        for (const TemplateComponentData& entry : node.components) {
            const TypeInfo* type = TypeRegistry::Find(entry.type);
            if (!type) {
                // The build carries on after an error, so one run collects the problems of the
                // whole file. Build discards the objects at the end.
                scope.Fail(node.path, "unknown component type '" + entry.type + "'");
                continue;
            }
            if (!type->factory) {
                scope.Fail(node.path, "component type '" + entry.type + "' cannot be created");
                continue;
            }
            Component* c = go->AddComponent(*type);
            if (!c) {
                scope.Fail(node.path, "component type '" + entry.type + "' was not added");
                continue;
            }
            if (entry.enabled) {
                if (auto* b = dynamic_cast<Behaviour*>(c)) b->SetEnabled(*entry.enabled);
                else scope.Fail(node.path + " [" + entry.type + "]", "'enabled' is only for behaviours");
            }
            // Fields wait for the second pass, because a reference may name an object that does
            // not exist yet.
            scope.mPending.push_back({&entry, &node, Ref<Component>(c), type});
        }
        for (const TemplateObjectData& child : node.children) BuildObject(child, go->transform(), nullptr, scope);
        return go;
    }

    // Name, active flag, tag, layer and transform block: plain objects and template overrides alike.
    void ApplyHeader(const TemplateObjectData& node, GameObject& go, Scope& scope)
    {
        if (node.name) go.SetName(*node.name);
        if (node.tag) go.SetTag(*node.tag);
        if (node.layer) {
            // Stays negative unless a layer is found; valid layers are 0 to 31, so 32 is reported.
            int layer = -1;
            if (node.layer->is_string()) layer = LayerMask::NameToLayer(node.layer->get<std::string>());
            else layer = node.layer->get<int>();
            if (layer < 0 || layer > 31) scope.Fail(node.path, "unknown layer " + node.layer->dump());
            else go.SetLayer(layer);
        }
        if (!node.transformKey.empty()) {
            const TransformBlockReaders::Reader* reader = TransformBlockReaders::Find(node.transformKey);
            // A reader returns an empty string on success, otherwise the message to report.
            std::string err = reader ? (*reader)(go, node.transform) : "no reader for '" + node.transformKey + "'";
            if (!err.empty()) scope.Fail(node.path, err);
        }
        if (node.active && !*node.active) go.SetActive(false);
    }

    // Builds the template's first root in a Scope of its own, then applies this node's header on
    // top. A nullptr result means that the reason has been recorded and there is no object to
    // clean up.
    GameObject* BuildNested(const TemplateObjectData& node, Transform* parent, Scene* scene, Scope& scope)
    {
        if (static_cast<int>(fileStack.size()) >= kMaxNesting) {
            scope.Fail(node.path, "templates nest deeper than " + std::to_string(kMaxNesting));
            return nullptr;
        }
        std::shared_ptr<Template> tpl = Resources::Load<Template>(node.templatePath);
        if (!tpl || tpl->data().roots.empty()) {
            scope.Fail(node.path, "missing template '" + node.templatePath + "'");
            return nullptr;
        }
        // If A contains B and B contains A, the stack holds A and B when the inner A is reached,
        // and the match stops the recursion.
        for (const std::string& f : fileStack) {
            if (f == tpl->data().file) {
                scope.Fail(node.path, "template '" + node.templatePath + "' contains itself");
                return nullptr;
            }
        }
        keepAlive.push_back(tpl->shared());
        // Ids are local to a file: id 1 here and id 1 in the outer file are different objects.
        Scope& inner = NewScope(tpl->data());
        fileStack.push_back(tpl->data().file);
        GameObject* go = BuildObject(tpl->data().roots[0], parent, scene, inner);
        fileStack.pop_back();
        if (!go) return nullptr;
        scope.Bind(node, go);
        // Applied after the template's own header, so the values given by the outer file win.
        ApplyHeader(node, *go, scope);
        return go;
    }
};

}  // namespace

TemplateInstantiator::Result TemplateInstantiator::Build(const TemplateData& data, const Placement& placement)
{
    Result result;
    Builder b;
    // Opened before the first object is made, so that nothing wakes before its fields are read.
    // Each way out below finishes or abandons it.
    AwakeBatch batch;
    Scope& outer = b.NewScope(data);
    b.fileStack.push_back(data.file);
    // Roots are made in the scene first and moved under the parent afterwards when their pose is a
    // world pose; otherwise they are made under the parent and their pose is local to it.
    bool worldPose = placement.parent && (placement.worldPositionStays || placement.position || placement.rotation);
    for (const TemplateObjectData& rootNode : data.roots) {
        Transform* parent = worldPose ? nullptr : placement.parent;
        GameObject* root = b.BuildObject(rootNode, parent, placement.scene, outer);
        if (!root) continue;
        result.roots.push_back(root);
        if (placement.cloneSuffix) root->SetName(root->name() + "(Clone)");
        // Set after the root is built, so the requested pose replaces the one in the file.
        if (placement.position) root->transform()->SetPosition(*placement.position);
        if (placement.rotation) root->transform()->SetRotation(*placement.rotation);
        // The true keeps the world pose just set while the root moves under its parent.
        if (worldPose) root->transform()->SetParent(placement.parent, true);
    }
    // Runs only now that the objects of all files, nested ones included, exist.
    for (auto& scope : b.scopes) scope->ReadFields();

    // A dry run leaves no objects and logs nothing here; the errors are only returned.
    if (placement.dryRun) {
        batch.Abandon();
        for (GameObject* root : result.roots) Object::DestroyImmediate(root);
        result.roots.clear();
        result.errors = std::move(b.errors);
        return result;
    }
    for (const std::string& w : b.warnings) Debug::LogWarning(w);
    if (!b.errors.empty()) {
        // All or nothing: one error anywhere discards every root. The batch is abandoned before
        // the objects are destroyed.
        batch.Abandon();
        for (GameObject* root : result.roots) Object::DestroyImmediate(root);
        result.roots.clear();
        for (const std::string& e : b.errors) Debug::LogError(e);
        result.errors = std::move(b.errors);
        return result;
    }
    // Raw pointers could dangle once Awake code runs; a Ref turns null instead.
    std::vector<Ref<GameObject>> refs(result.roots.begin(), result.roots.end());
    batch.Finish();
    // An Awake may have destroyed a root at once.
    result.roots.clear();
    for (const Ref<GameObject>& r : refs)
        if (GameObject* go = r.Get()) result.roots.push_back(go);
    return result;
}

namespace {

class CaptureContext : public FieldContext {
public:
    explicit CaptureContext(TemplateData& data) : mData(data) {}
    std::map<const GameObject*, int64_t> ids;

    GameObject* ResolveObject(int64_t) override { return nullptr; }
    // Null gives -1 and an object of the captured tree its own id. An outside object is added to
    // externals once: the first gets kExternalIdBase, the second kExternalIdBase + 1, and a
    // repeated one its earlier id.
    int64_t IdOf(const GameObject* obj) override
    {
        if (!obj) return -1;
        if (auto it = ids.find(obj); it != ids.end()) return it->second;
        for (size_t i = 0; i < mData.externals.size(); ++i)
            if (mData.externals[i] == obj->handle()) return kExternalIdBase + static_cast<int64_t>(i);
        mData.externals.push_back(obj->handle());
        return kExternalIdBase + static_cast<int64_t>(mData.externals.size() - 1);
    }

private:
    TemplateData& mData;
};

// Numbers the tree depth first from 1: root 1, its first child 2, that child's child 3, the second
// child 4. This must be complete before any field is written, or references to later objects would
// be recorded as external.
void AssignIds(const GameObject& go, CaptureContext& ctx)
{
    int64_t id = static_cast<int64_t>(ctx.ids.size()) + 1;
    ctx.ids[&go] = id;
    for (Transform* child : go.transform()->children()) AssignIds(*child->gameObject(), ctx);
}

void CaptureNode(const GameObject& go, const std::string& parentPath, CaptureContext& ctx, TemplateObjectData& node)
{
    node.id = ctx.ids[&go];
    node.name = go.name();
    node.path = parentPath.empty() ? go.name() : parentPath + "/" + go.name();
    node.active = go.activeSelf();
    node.tag = go.tag();
    node.layer = Json(go.layer());
    node.transformKey = TransformBlockReaders::Write(go, node.transform);
    for (const auto& owned : go.components()) {
        const Component* c = owned.get();
        // The transform is already covered by the transform block written above.
        if (dynamic_cast<const Transform*>(c)) continue;
        const TypeInfo* type = c->typeInfo() ? c->typeInfo() : TypeRegistry::FindFor(*c);
        // Without a factory Build could not create the component and would reject the whole clone,
        // so it is left out with a warning.
        if (!type || !type->factory) {
            Debug::LogWarning("Instantiate: " + node.path + ": a component of an unregistered type is not cloned");
            continue;
        }
        TemplateComponentData entry;
        entry.type = type->name;
        if (auto* b = dynamic_cast<const Behaviour*>(c)) entry.enabled = b->enabled();
        for (const FieldInfo* f : type->AllFields())
            if (f->write) entry.fields[f->name] = f->write(c, ctx);
        node.components.push_back(std::move(entry));
    }
    for (Transform* child : go.transform()->children()) {
        node.children.emplace_back();
        // The reference to the new child stays valid during the recursion, which adds only to that
        // child's own list.
        CaptureNode(*child->gameObject(), node.path, ctx, node.children.back());
    }
}

}  // namespace

TemplateData TemplateInstantiator::Capture(const GameObject& original)
{
    TemplateData data;
    data.file = "clone of " + original.name();
    // A field that cannot be read back then gives a warning instead of failing the clone.
    data.tolerant = true;
    CaptureContext ctx(data);
    AssignIds(original, ctx);
    data.roots.emplace_back();
    CaptureNode(original, "", ctx, data.roots.back());
    return data;
}

}  // namespace engine
