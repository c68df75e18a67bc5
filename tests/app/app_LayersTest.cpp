// The layers of the game's source folders: a folder includes itself and the folders below it,
// never one above it. The table is here, with a second one for the engine's own folders; any
// include outside them fails with its file and line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/BuildPaths.h"

namespace {

// Lowest first. engine/data (exact numbers, dates, texts) is the bottom of the engine and includes
// nothing else of it; the rest of the engine is one layer here, with floors of its own below.
const std::vector<std::string> kOrder = {"engine/data", "engine", "framework", "data",       "sdk",
                                         "collection",  "battle", "hall",      "activities", "app"};
// The game-server peer stands beside the game and builds without the game library: it shares
// only the record's rule headers and the reply codes, which include nothing of the project
// themselves.
const std::string kServer = "server";
const std::set<std::string> kServerShares = {"data/player/JsonLimits.h", "data/player/NameRules.h",
                                             "data/player/PlayerSimpleDataFields.h", "data/net/ReplyCode.h"};

// The engine's folders, lowest first, by the same rule. The picture types (gfx) sit below both the
// UI toolkit and the renderer, which draws the canvases; the Java-side stand-ins build UI and ask
// the renderer; the reset of the engine's process-wide state reaches all of them.
const std::vector<std::string> kEngineOrder = {"data",     "core",   "reflect", "settings", "resources",
                                               "platform", "gfx",    "tween",   "anim",     "audio",
                                               "ui",       "render", "physics", "bridge",   "statics"};

/// The layer a path of the source tree belongs to, or "" when it is in none.
std::string LayerOf(const std::string& path)
{
    if (path.rfind("engine/data/", 0) == 0) return "engine/data";
    const std::string top = path.substr(0, path.find('/'));
    if (top == kServer || std::find(kOrder.begin(), kOrder.end(), top) != kOrder.end()) return top;
    return "";
}

int Rank(const std::string& layer)
{
    return static_cast<int>(std::find(kOrder.begin(), kOrder.end(), layer) - kOrder.begin());
}

/// Why an include from a file of layer `from` of `target` breaks the table, or "" when it keeps it.
std::string Breach(const std::string& from, const std::string& target)
{
    const std::string to = LayerOf(target);
    if (to.empty()) return "names no folder of the game";
    if (from == to) return "";
    if (from == kServer) {
        return kServerShares.count(target) ? "" : "the server shares only the record's rule headers";
    }
    if (to == kServer) return "the game never includes the server";
    if (Rank(to) > Rank(from)) return to + " is above " + from;
    return "";
}

/// The engine folder (one level below engine/) a path lies in, or "" when it lies in none.
std::string EngineFolderOf(const std::string& path)
{
    if (path.rfind("engine/", 0) != 0) return "";
    const size_t slash = path.find('/', 7);
    return slash == std::string::npos ? "" : path.substr(7, slash - 7);
}

int EngineRank(const std::string& folder)
{
    return static_cast<int>(std::find(kEngineOrder.begin(), kEngineOrder.end(), folder) - kEngineOrder.begin());
}

/// Why an include of `target` from the engine's folder `from` breaks the engine's table, or "".
std::string EngineBreach(const std::string& from, const std::string& target)
{
    const std::string to = EngineFolderOf(target);
    if (to.empty()) return "names no folder of the engine";
    if (from == to) return "";
    const int unknown = static_cast<int>(kEngineOrder.size());
    if (EngineRank(from) == unknown) return "engine/" + from + " is not in the engine's table";
    if (EngineRank(to) == unknown) return "engine/" + to + " is not in the engine's table";
    if (EngineRank(to) > EngineRank(from)) return "engine/" + to + " is above engine/" + from;
    return "";
}

struct Include {
    std::string file;  // relative to the source folder
    int line = 0;
    std::string target;
};

/// Every include of a project header in the game's and the server's sources.
std::vector<Include> ProjectIncludes(const std::filesystem::path& root)
{
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
    std::vector<Include> found;
    std::vector<std::string> tops = kOrder;
    tops.erase(tops.begin());  // engine/data is walked with the engine
    tops.push_back(kServer);
    for (const std::string& top : tops) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".hpp" && ext != ".inl")) continue;
            const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string text;
            std::smatch m;
            for (int line = 1; std::getline(in, text); ++line) {
                if (!std::regex_search(text, m, include)) continue;
                const std::string target = m[2].str();
                // A system header is nobody's layer; a quoted one must name a folder of the game.
                if (m[1].str() == "<" && LayerOf(target).empty()) continue;
                found.push_back({rel, line, target});
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const Include& a, const Include& b) { return std::tie(a.file, a.line) < std::tie(b.file, b.line); });
    return found;
}

/// The edges between layers with their include counts, lowest first, the server last.
std::string EdgeTable(const std::vector<Include>& includes)
{
    struct Edge {
        std::string from, to;
        int count = 0;
        int outside = 0;
    };
    auto key = [](const std::string& layer) {
        if (layer.empty()) return -1;
        return layer == kServer ? static_cast<int>(kOrder.size()) : Rank(layer);
    };
    std::map<std::pair<int, int>, Edge> edges;
    for (const Include& inc : includes) {
        const std::string from = LayerOf(inc.file);
        const std::string to = LayerOf(inc.target);
        Edge& edge = edges[{key(from), key(to)}];
        edge.from = from;
        edge.to = to.empty() ? "?" : to;
        ++edge.count;
        if (!Breach(from, inc.target).empty()) ++edge.outside;
    }
    std::ostringstream out;
    out << "include edges between the folders (lowest first: ";
    for (const std::string& layer : kOrder) out << layer << (layer == kOrder.back() ? "" : ", ");
    out << "; server beside)\n";
    for (const auto& [order, edge] : edges) {
        out << "  " << std::left << std::setw(12) << edge.from << " -> " << std::setw(12) << edge.to << std::right
            << std::setw(5) << edge.count;
        if (edge.outside) out << "   " << edge.outside << " outside the table";
        out << "\n";
    }
    return out.str();
}

TEST(Layers, EveryIncludeKeepsTheTableOfFolders)
{
    const std::filesystem::path root(buildpaths::SourceDir());
    const std::vector<Include> includes = ProjectIncludes(root);
    // A walk of the wrong folder would find nothing and pass.
    ASSERT_GT(includes.size(), 1000u);
    std::cout << EdgeTable(includes);
    for (const Include& inc : includes) {
        const std::string why = Breach(LayerOf(inc.file), inc.target);
        if (!why.empty()) ADD_FAILURE_AT(inc.file.c_str(), inc.line) << "includes " << inc.target << ": " << why;
    }
}

TEST(Layers, EveryIncludeInTheEngineKeepsTheTableOfEngineFolders)
{
    const std::filesystem::path root(buildpaths::SourceDir());
    std::map<std::pair<int, int>, std::pair<std::string, int>> edges;  // ranks -> (edge, count)
    int walked = 0;
    for (const Include& inc : ProjectIncludes(root)) {
        const std::string from = EngineFolderOf(inc.file);
        if (from.empty() || LayerOf(inc.target).rfind("engine", 0) != 0) continue;
        ++walked;
        const std::string to = EngineFolderOf(inc.target);
        if (from != to) {
            auto& edge = edges[{EngineRank(from), EngineRank(to)}];
            edge.first = from + " -> " + (to.empty() ? "?" : to);
            ++edge.second;
        }
        const std::string why = EngineBreach(from, inc.target);
        if (!why.empty()) ADD_FAILURE_AT(inc.file.c_str(), inc.line) << "includes " << inc.target << ": " << why;
    }
    ASSERT_GT(walked, 500);  // a walk of the wrong folder would find nothing and pass
    std::cout << "include edges between the engine's folders (lowest first: ";
    for (const std::string& folder : kEngineOrder) std::cout << folder << (folder == kEngineOrder.back() ? "" : ", ");
    std::cout << ")\n";
    for (const auto& [order, edge] : edges) {
        std::cout << "  " << std::left << std::setw(22) << edge.first << std::right << std::setw(5) << edge.second << "\n";
    }
}

TEST(Layers, TheServersSharedHeadersIncludeNothingOfTheProject)
{
    // What the peer shares must not bring the game library in after it.
    const std::filesystem::path root(buildpaths::SourceDir());
    const std::regex quoted(R"(^\s*#\s*include\s*")");
    for (const std::string& shared : kServerShares) {
        std::ifstream in(root / shared);
        ASSERT_TRUE(in) << shared << " is gone: take it out of the server's shares";
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            if (std::regex_search(text, quoted)) ADD_FAILURE_AT(shared.c_str(), line) << "a shared header includes " << text;
        }
    }
}

}  // namespace
