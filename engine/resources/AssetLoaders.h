#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Asset;

/// Where a loader reads from: the resource path (no extension), the file and the extension it matched.
struct AssetSource {
    std::string resourcePath;
    std::filesystem::path file;
    std::string extension;
};

/// How one asset type is read from files of some extensions.
struct AssetLoader {
    std::type_index type = typeid(void);
    std::string typeName;
    std::vector<std::string> extensions;  ///< with the dot, tried in order: ".prefab.json", ".png"
    /// Reads the asset; nullptr with a message in error on failure.
    std::function<std::shared_ptr<Asset>(const AssetSource& source, std::string& error)> load;
};

/// The loaders by asset type and extension. Modules add theirs (sprites, clips, models) at start-up;
/// text assets and templates are built in.
class AssetLoaders {
public:
    /// Adds a loader; a second loader for the same type and extension replaces the first.
    static void Register(AssetLoader loader);
    /// The loaders of exactly that type, in registration order; every loader for typeid(Asset).
    static std::vector<const AssetLoader*> For(std::type_index type);
    /// Every extension known to any loader or reserved.
    static std::vector<std::string> KnownExtensions();
    /// Reads a whole file into text; false when it cannot be read.
    static bool ReadFile(const std::filesystem::path& file, std::string& out);
};

}  // namespace engine
