#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The folder every asset is loaded from, and the rules that turn a resource path
/// ("Builds/Start/StartPanel", no extension, forward slashes) into a file.
class ResourceFolder {
public:
    /// Sets the root folder; every later lookup resolves under it.
    static void SetRoot(std::filesystem::path root);
    /// The root: set explicitly, else $GAME_RESOURCES, else $GAME_SOURCE_DIR/resources, else
    /// ./resources, else the first "resources" folder beside the program or up to 3 folders above.
    static const std::filesystem::path& root();

    /// Canonical form of a resource path: '\' becomes '/', repeated and leading/trailing slashes and "./"
    /// pieces go; nullopt for a path that climbs out ("..") or is absolute on disk.
    static std::optional<std::string> Normalize(std::string_view path);
    /// Bumped by every SetRoot: what was found under the old root must be looked up again.
    static uint64_t generation();
    /// Files looked for on disk so far (each extension tried counts).
    static uint64_t probes();
    /// The file "<root>/<path><ext>" for the first extension in order that exists as a regular file.
    static std::optional<std::filesystem::path> Find(std::string_view path, const std::vector<std::string>& extensions);

    /// The last piece of a resource path ("hit_target_3" of "hit_target_1/hit_target_3").
    static std::string NameOf(std::string_view resourcePath);

    /// One file found by List: its resource path (no extension) and the extension it matched.
    struct Entry {
        std::string resourcePath;
        std::string extension;
        std::filesystem::path file;
    };
    /// Every file under the folder (subfolders included, sorted by resource path) whose name ends in one of
    /// the extensions and whose longest known extension (see knownExtensions) is that one.
    static std::vector<Entry> List(std::string_view folder, const std::vector<std::string>& extensions,
                                   const std::vector<std::string>& knownExtensions = {});

    /// The longest of the known extensions that ends the file name, or "" when none does.
    static std::string ExtensionOf(std::string_view fileName, const std::vector<std::string>& knownExtensions);
};

}  // namespace engine
