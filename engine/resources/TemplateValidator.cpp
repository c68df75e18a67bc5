/*
 * Checks files by really building them: ValidateFile parses the text, then runs
 * TemplateInstantiator::Build as a dry run in a temporary scene and returns its errors. FindFiles
 * collects candidates by file name, and ValidateFolder joins the two. A file that cannot be read
 * or parsed yields a single error, while the build stage can yield several.
 */
#include "engine/resources/TemplateValidator.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/resources/AssetLoaders.h"
#include "engine/resources/TemplateData.h"
#include "engine/resources/TemplateInstantiator.h"
#include "engine/resources/TemplateParser.h"

namespace engine {

namespace {

// The strict comparison demands something before the suffix, so a file named just ".scene.json"
// does not match.
bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() > suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<std::string> TemplateValidator::ValidateFile(const std::filesystem::path& file, const std::string& label)
{
    std::string text;
    if (!AssetLoaders::ReadFile(file, text)) return {label + ": cannot be read"};
    TemplateData data;
    bool scene = EndsWith(file.filename().string(), ".scene.json");
    std::string error =
        scene ? TemplateParser::ParseScene(text, label, data) : TemplateParser::ParseTemplate(text, label, data);
    if (!error.empty()) return {error};

    // Built in a scratch scene so nothing lands in the scenes the caller uses.
    Scene* previous = Runtime::activeScene();
    Scene* scratch = Runtime::CreateScene("(validation)");
    TemplateInstantiator::Placement at;
    at.scene = scratch;
    at.cloneSuffix = false;
    at.dryRun = true;
    TemplateInstantiator::Result result = TemplateInstantiator::Build(data, at);
    Runtime::UnloadSceneImmediate(scratch);
    // The validity check guards against a previous scene that no longer exists by the time the
    // build is over.
    if (previous && Runtime::IsValidScene(previous)) Runtime::SetActiveScene(previous);
    return result.errors;
}

std::vector<std::filesystem::path> TemplateValidator::FindFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return files;
    // The error_code forms keep an unreadable folder from throwing; the walk ends there and the
    // files found so far are kept.
    for (std::filesystem::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (EndsWith(name, ".prefab.json") || EndsWith(name, ".scene.json")) files.push_back(it->path());
    }
    // Directory order is unspecified, so sorting makes reports repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> TemplateValidator::ValidateFolder(const std::filesystem::path& folder)
{
    std::vector<std::string> errors;
    for (const std::filesystem::path& file : FindFiles(folder)) {
        std::error_code ec;
        // generic_string gives forward slashes on every platform, which ParseTemplate needs to cut
        // a root's default name from the label.
        std::string label = std::filesystem::relative(file, folder, ec).generic_string();
        for (std::string& e : ValidateFile(file, ec ? file.string() : label)) errors.push_back(std::move(e));
    }
    return errors;
}

}  // namespace engine
