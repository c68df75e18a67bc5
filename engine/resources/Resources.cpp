#include "engine/resources/Resources.h"

#include <map>
#include <unordered_map>

#include "engine/core/Asset.h"
#include "engine/core/Debug.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/resources/AssetLoaders.h"
#include "engine/resources/ResourceFolder.h"
#include "engine/resources/ResourceRequest.h"

namespace engine {

namespace {

struct CacheKey {
    std::string file;
    const AssetLoader* loader;
    bool operator<(const CacheKey& o) const { return file != o.file ? file < o.file : loader < o.loader; }
};

struct PendingRequest {
    std::shared_ptr<ResourceRequest> request;
    uint64_t frame;
};

struct Located {
    const AssetLoader* loader = nullptr;
    AssetSource source;
};

// A path found once, by its canonical form and the type asked for.
struct FoundKey {
    std::string path;
    std::type_index type;
    bool operator==(const FoundKey& o) const { return type == o.type && path == o.path; }
};
struct FoundKeyHash {
    size_t operator()(const FoundKey& k) const { return std::hash<std::string>()(k.path) ^ (k.type.hash_code() * 31u); }
};

struct State {
    std::map<CacheKey, std::shared_ptr<Asset>> cache;
    // Files found under the resource folder, so that paths asked for every frame (a list's icons)
    // do not search the disk again; forgotten when the folder changes or a load through one fails.
    // Misses are not kept: a file written later is found.
    std::unordered_map<FoundKey, Located, FoundKeyHash> found;
    uint64_t foundGeneration = 0;
    std::string lastError;
    std::vector<PendingRequest> pending;
    bool pumpRegistered = false;
};

State& GetState()
{
    static State state;
    return state;
}

bool Search(std::string_view path, std::type_index type, Located& out)
{
    std::optional<std::string> norm = ResourceFolder::Normalize(path);
    if (!norm || norm->empty()) return false;
    std::vector<std::string> known = AssetLoaders::KnownExtensions();
    for (const AssetLoader* loader : AssetLoaders::For(type)) {
        for (const std::string& ext : loader->extensions) {
            auto file = ResourceFolder::Find(*norm, {ext});
            // "a.prefab" + ".json" names a template file, not a text asset.
            if (file && ResourceFolder::ExtensionOf(file->filename().string(), known) == ext) {
                out.loader = loader;
                out.source = AssetSource{*norm, *file, ext};
                return true;
            }
        }
    }
    return false;
}

bool Locate(std::string_view path, std::type_index type, Located& out)
{
    State& st = GetState();
    if (st.foundGeneration != ResourceFolder::generation()) {
        st.found.clear();
        st.foundGeneration = ResourceFolder::generation();
    }
    std::optional<std::string> norm = ResourceFolder::Normalize(path);
    if (!norm || norm->empty()) return false;
    FoundKey key{std::move(*norm), type};
    if (auto it = st.found.find(key); it != st.found.end()) {
        out = it->second;
        return true;
    }
    if (!Search(path, type, out)) return false;
    st.found.emplace(std::move(key), out);
    return true;
}

// Forgets the remembered files of a path that no longer loads (its file went away).
void Forget(const Located& at)
{
    std::erase_if(GetState().found, [&](const auto& entry) { return entry.second.source.file == at.source.file; });
}

std::shared_ptr<Asset> LoadLocated(const Located& at)
{
    State& st = GetState();
    CacheKey key{at.source.file.string(), at.loader};
    if (auto it = st.cache.find(key); it != st.cache.end()) return it->second;
    std::string error;
    std::shared_ptr<Asset> asset = at.loader->load ? at.loader->load(at.source, error) : nullptr;
    if (!asset) {
        st.lastError = error.empty() ? "cannot load " + at.source.resourcePath : error;
        Debug::LogError(st.lastError);
        return nullptr;
    }
    asset->SetPath(at.source.resourcePath);
    st.cache.emplace(key, asset);
    return asset;
}

// Answers, in request order, every request made in an earlier frame.
void PumpRequests()
{
    State& st = GetState();
    if (st.pending.empty()) return;
    uint64_t now = Time::frameCount();
    std::vector<PendingRequest> due;
    std::vector<PendingRequest> later;
    for (PendingRequest& p : st.pending) (p.frame < now ? due : later).push_back(std::move(p));
    st.pending = std::move(later);
    for (PendingRequest& p : due) p.request->Answer(Resources::Load(p.request->path(), p.request->assetType()));
}

}  // namespace

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path, std::type_index type)
{
    State& st = GetState();
    auto request = std::make_shared<ResourceRequest>(std::string(path), type);
    Located at;
    if (Locate(path, type, at)) {
        auto it = st.cache.find(CacheKey{at.source.file.string(), at.loader});
        if (it != st.cache.end()) {
            request->Answer(it->second);
            return request;
        }
    }
    if (!st.pumpRegistered) {
        st.pumpRegistered = true;
        Runtime::AddPhaseCallback(Phase::EarlyUpdate, &PumpRequests);
    }
    st.pending.push_back({request, Time::frameCount()});
    return request;
}

size_t Resources::pendingCount()
{
    return GetState().pending.size();
}

std::shared_ptr<Asset> Resources::Load(std::string_view path, std::type_index type)
{
    Located at;
    if (!Locate(path, type, at)) return nullptr;
    State& st = GetState();
    if (st.cache.find(CacheKey{at.source.file.string(), at.loader}) == st.cache.end()) {
        // A remembered file is looked at again before it is read: one gone since is no asset.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(at.source.file, ec)) {
            Forget(at);
            if (!Locate(path, type, at)) return nullptr;
        }
    }
    return LoadLocated(at);
}

std::vector<std::shared_ptr<Asset>> Resources::LoadAll(std::string_view folder, std::type_index type)
{
    std::vector<const AssetLoader*> loaders = AssetLoaders::For(type);
    std::vector<std::string> exts;
    for (const AssetLoader* l : loaders) exts.insert(exts.end(), l->extensions.begin(), l->extensions.end());
    std::vector<std::shared_ptr<Asset>> out;
    // A path naming an asset itself gives that asset (then whatever a folder of the same name holds).
    if (Located self; Locate(folder, type, self)) {
        if (auto asset = LoadLocated(self)) out.push_back(std::move(asset));
    }
    for (const ResourceFolder::Entry& e : ResourceFolder::List(folder, exts, AssetLoaders::KnownExtensions())) {
        for (const AssetLoader* l : loaders) {
            bool owns = false;
            for (const std::string& ext : l->extensions) owns = owns || ext == e.extension;
            if (!owns) continue;
            if (auto asset = LoadLocated(Located{l, AssetSource{e.resourcePath, e.file, e.extension}}))
                out.push_back(std::move(asset));
            break;
        }
    }
    return out;
}

bool Resources::Exists(std::string_view path, std::type_index type)
{
    Located at;
    return Locate(path, type, at);
}

size_t Resources::UnloadUnusedAssets()
{
    State& st = GetState();
    size_t dropped = 0;
    // A template holding nested templates keeps them alive; repeat until nothing more goes.
    for (bool again = true; again;) {
        again = false;
        for (auto it = st.cache.begin(); it != st.cache.end();) {
            if (it->second.use_count() == 1) {
                it = st.cache.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

size_t Resources::cachedCount()
{
    return GetState().cache.size();
}

void Resources::ClearCache()
{
    GetState().cache.clear();
    GetState().found.clear();
    GetState().pending.clear();
    GetState().lastError.clear();
}

const std::string& Resources::lastError()
{
    return GetState().lastError;
}

}  // namespace engine
