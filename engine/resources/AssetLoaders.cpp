/*
 * Keeps one process-wide table of loaders, built on first use with templates and text assets, that
 * ties an asset type and its file extensions to a load function. Register adds to the table, For
 * picks the loaders for a type, and KnownExtensions supplies the endings among which a file name's
 * longest match is sought. The built-in load functions read through ReadFile and report failure as
 * nullptr with a message.
 */
#include "engine/resources/AssetLoaders.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/resources/Template.h"
#include "engine/resources/TextAsset.h"

namespace engine {

namespace {

struct Registry {
    // Held by pointer so that the addresses For hands out stay valid while the vector grows;
    // Register does not remove entries either.
    std::vector<std::unique_ptr<AssetLoader>> loaders;
    // Endings known without a loader in this table, so that "Main.scene.json" is not taken for a
    // ".json" text asset named "Main.scene".
    std::vector<std::string> reserved;
};

std::shared_ptr<Asset> LoadText(const AssetSource& source, std::string& error)
{
    std::string bytes;
    if (!AssetLoaders::ReadFile(source.file, bytes)) {
        error = "cannot read " + source.file.string();
        return nullptr;
    }
    return std::make_shared<TextAsset>(std::move(bytes));
}

std::shared_ptr<Asset> LoadTemplate(const AssetSource& source, std::string& error)
{
    std::string text;
    if (!AssetLoaders::ReadFile(source.file, text)) {
        error = "cannot read " + source.file.string();
        return nullptr;
    }
    return Template::FromText(text, source.resourcePath + source.extension, error);
}

Registry& Get()
{
    static Registry registry = [] {
        Registry r;
        // Templates first so that ".prefab.json" is never read as a text asset named "x.prefab".
        r.loaders.push_back(
            std::make_unique<AssetLoader>(AssetLoader{typeid(Template), "Template", {".prefab.json"}, &LoadTemplate}));
        r.loaders.push_back(std::make_unique<AssetLoader>(
            AssetLoader{typeid(TextAsset),
                        "TextAsset",
                        {".txt", ".json", ".bytes", ".csv", ".xml", ".html", ".htm", ".yaml", ".yml", ".md"},
                        &LoadText}));
        r.reserved.push_back(".scene.json");
        return r;
    }();
    return registry;
}

}  // namespace

void AssetLoaders::Register(AssetLoader loader)
{
    Registry& r = Get();
    for (auto& existing : r.loaders) {
        if (existing->type != loader.type) continue;
        // The older loader loses just the shared extensions: a new TextAsset loader for ".csv"
        // leaves the built-in one its other nine.
        auto& exts = existing->extensions;
        for (const std::string& ext : loader.extensions) exts.erase(std::remove(exts.begin(), exts.end(), ext), exts.end());
    }
    r.loaders.push_back(std::make_unique<AssetLoader>(std::move(loader)));
}

std::vector<const AssetLoader*> AssetLoaders::For(std::type_index type)
{
    std::vector<const AssetLoader*> out;
    for (auto& loader : Get().loaders) {
        // A loader whose extensions were all taken over stays in the table and is passed over
        // here.
        if (loader->extensions.empty()) continue;
        if (type == typeid(Asset) || loader->type == type) out.push_back(loader.get());
    }
    return out;
}

std::vector<std::string> AssetLoaders::KnownExtensions()
{
    Registry& r = Get();
    std::vector<std::string> out = r.reserved;
    for (auto& loader : r.loaders) out.insert(out.end(), loader->extensions.begin(), loader->extensions.end());
    return out;
}

bool AssetLoaders::ReadFile(const std::filesystem::path& file, std::string& out)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    // An empty file sets the fail bit on ss, not on in, so it still succeeds and gives an empty
    // string.
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = std::move(ss).str();
    return true;
}

}  // namespace engine
