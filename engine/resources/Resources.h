#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Asset;
class ResourceRequest;

/// Loads assets by resource path (relative to ResourceFolder::root(), no extension) through the
/// registered loaders, and keeps every loaded asset in a cache until it is no longer used.
class Resources {
public:
    /// The asset of type T at path, or nullptr when missing or unreadable (Asset: any type).
    template <class T>
    static std::shared_ptr<T> Load(std::string_view path)
    {
        return std::dynamic_pointer_cast<T>(Load(path, typeid(T)));
    }
    /// Untyped form of Load; type is the exact asset type, or typeid(Asset) for any.
    static std::shared_ptr<Asset> Load(std::string_view path, std::type_index type);

    /// Starts an asynchronous load: done at once when the asset is cached, otherwise in a later frame;
    /// a missing asset is always answered in a later frame, with no asset.
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path)
    {
        return LoadAsync(path, typeid(T));
    }
    /// Untyped form of LoadAsync.
    static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path, std::type_index type);

    /// Every asset of type T in the folder and its subfolders, ordered by path; each asset's path()
    /// gives its name (ResourceFolder::NameOf). A path naming one asset gives that asset first.
    /// Unreadable files are skipped.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(std::string_view folder)
    {
        std::vector<std::shared_ptr<T>> out;
        for (auto& asset : LoadAll(folder, typeid(T)))
            if (auto typed = std::dynamic_pointer_cast<T>(asset)) out.push_back(std::move(typed));
        return out;
    }
    /// Untyped form of LoadAll.
    static std::vector<std::shared_ptr<Asset>> LoadAll(std::string_view folder, std::type_index type);

    /// Whether an asset of that type exists at path (cached or on disk), without loading it.
    static bool Exists(std::string_view path, std::type_index type);
    /// Drops every cached asset nobody else holds; returns how many went.
    static size_t UnloadUnusedAssets();
    /// Number of cached assets.
    static size_t cachedCount();
    /// Number of asynchronous requests not answered yet.
    static size_t pendingCount();
    /// Forgets every cached asset and pending request (tests, or a change of the resource root).
    static void ClearCache();
    /// The message of the last failed load of an existing file ("" when none).
    static const std::string& lastError();
};

}  // namespace engine
