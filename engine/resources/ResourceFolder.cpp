/*
 * Turns resource paths into files under one root folder, which is shared by the whole program and
 * chosen on first use unless set before. Normalize cleans a path, Find probes it with each
 * extension in turn, and List goes the other way, walking a folder and cutting the matched ending
 * off each file. SetRoot raises a generation number by which holders of earlier results can tell
 * that they are stale.
 */
#include "engine/resources/ResourceFolder.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// An empty path means that no root is chosen yet, so SetRoot with an empty path makes root()
// choose again.
std::filesystem::path& RootSlot()
{
    static std::filesystem::path root;
    return root;
}

bool EndsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The nearest "resources" folder holding the first scene, looking from the executable's folder
// upwards (a build tree keeps the game at build/app/), so the game runs from any working folder.
std::filesystem::path BesideExecutable()
{
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    // Tries up to six folders, the executable's own first: for /g/build/app/game these are
    // /g/build/app, /g/build, /g and /. If the link could not be read, ec is set and the relative
    // "resources" is returned at once.
    for (int up = 0; !ec && !dir.empty() && up < 6; ++up) {
        std::filesystem::path candidate = dir / "resources";
        if (std::filesystem::exists(candidate / "InitScene.scene.json", ec)) return candidate;
        // The top folder is its own parent, so going on would check the same place again.
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return "resources";
}

}  // namespace

namespace {
uint64_t gGeneration = 0;
uint64_t gProbes = 0;
}  // namespace

void ResourceFolder::SetRoot(std::filesystem::path root)
{
    RootSlot() = std::move(root);
    // Counts each call, even one that sets the same root again; root() choosing a folder by itself
    // does not count.
    ++gGeneration;
}

uint64_t ResourceFolder::generation()
{
    return gGeneration;
}

uint64_t ResourceFolder::probes()
{
    return gProbes;
}

const std::filesystem::path& ResourceFolder::root()
{
    std::filesystem::path& root = RootSlot();
    if (root.empty()) {
        // A variable that is set but empty counts as unset. The choice is stored, so later changes
        // to the environment do not matter while the root is non-empty.
        if (const char* env = std::getenv("GAME_RESOURCES"); env && *env) {
            root = env;
        } else if (const char* src = std::getenv("GAME_SOURCE_DIR"); src && *src) {
            root = std::filesystem::path(src) / "resources";
        } else {
            root = BesideExecutable();
        }
    }
    return root;
}

std::optional<std::string> ResourceFolder::Normalize(std::string_view path)
{
    std::string out;
    out.reserve(path.size());
    size_t i = 0;
    // Cuts at either kind of slash and drops empty and "." pieces: "/a//./b\c/" gives "a/b/c". An
    // empty path gives an empty string, not nullopt; Find rejects that, while List takes it as the
    // root itself.
    while (i <= path.size()) {
        size_t end = i;
        while (end < path.size() && path[end] != '/' && path[end] != '\\') ++end;
        std::string_view piece = path.substr(i, end - i);
        if (piece == "..") return std::nullopt;
        if (!piece.empty() && piece != ".") {
            // Tested on the first kept piece alone: "C:/x" is refused, "a/C:" is not.
            if (out.empty() && piece.size() >= 2 && piece[1] == ':') return std::nullopt;  // drive letter
            if (!out.empty()) out += '/';
            out += piece;
        }
        i = end + 1;
    }
    return out;
}

std::optional<std::filesystem::path> ResourceFolder::Find(std::string_view path, const std::vector<std::string>& extensions)
{
    std::optional<std::string> norm = Normalize(path);
    if (!norm || norm->empty()) return std::nullopt;
    std::error_code ec;
    for (const std::string& ext : extensions) {
        std::filesystem::path file = root() / (*norm + ext);
        ++gProbes;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

std::string ResourceFolder::NameOf(std::string_view resourcePath)
{
    size_t slash = resourcePath.find_last_of('/');
    return std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1));
}

std::string ResourceFolder::ExtensionOf(std::string_view fileName, const std::vector<std::string>& knownExtensions)
{
    std::string best;
    for (const std::string& ext : knownExtensions) {
        // The longest ending wins whatever the list order: "a.prefab.json" gives ".prefab.json"
        // even if ".json" comes first. The name must be longer than the ending, so a file called
        // just ".json" matches nothing.
        if (ext.size() > best.size() && fileName.size() > ext.size() && EndsWith(fileName, ext)) best = ext;
    }
    return best;
}

std::vector<ResourceFolder::Entry> ResourceFolder::List(std::string_view folder, const std::vector<std::string>& extensions,
                                                        const std::vector<std::string>& knownExtensions)
{
    std::vector<Entry> entries;
    std::optional<std::string> norm = Normalize(folder);
    if (!norm) return entries;
    std::filesystem::path base = norm->empty() ? root() : root() / *norm;
    std::error_code ec;
    if (!std::filesystem::is_directory(base, ec)) return entries;
    std::vector<std::string> known = knownExtensions;
    // Adds the wanted endings, so that files can match even when the caller passes no known ones.
    known.insert(known.end(), extensions.begin(), extensions.end());
    // An error on one file does not end the walk, because increment sets ec anew before the loop
    // tests it. An error from increment does end it, and the entries gathered so far are still
    // returned.
    for (std::filesystem::recursive_directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string fileName = it->path().filename().string();
        std::string ext = ExtensionOf(fileName, known);
        // With ".prefab.json" known, a search for ".json" skips "a.prefab.json", as its longest
        // ending is not a wanted one.
        if (ext.empty() || std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
        // Relative to the root, not to the listed folder, so that the resource path can be given
        // to Find.
        std::string rel = std::filesystem::relative(it->path(), root(), ec).generic_string();
        if (ec) continue;
        entries.push_back({rel.substr(0, rel.size() - ext.size()), ext, it->path()});
    }
    // Puts equal resource paths side by side; the merge below relies on this, as it compares each
    // entry with the last kept one.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.resourcePath < b.resourcePath; });
    // A path found under two extensions keeps the one listed first.
    auto rank = [&](const std::string& ext) {
        return std::find(extensions.begin(), extensions.end(), ext) - extensions.begin();
    };
    std::vector<Entry> unique;
    for (Entry& e : entries) {
        if (!unique.empty() && unique.back().resourcePath == e.resourcePath) {
            // The sort leaves equal paths in no set order, so rank decides: with ".png" listed
            // before ".jpg", "a.png" (0) replaces or outlasts "a.jpg" (1).
            if (rank(e.extension) < rank(unique.back().extension)) unique.back() = std::move(e);
            continue;
        }
        unique.push_back(std::move(e));
    }
    return unique;
}

}  // namespace engine
