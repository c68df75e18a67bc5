#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// Checks template and scene files the way loading them would: shape, registered component
/// types, field names and values, references inside the file, assets, layers and nested
/// templates. Nothing wakes: every object is built and destroyed again.
class TemplateValidator {
public:
    /// Problems of one file ("file: object path: what"); empty when it loads cleanly. The kind
    /// (template or scene) follows the file name (".prefab.json" or ".scene.json").
    static std::vector<std::string> ValidateFile(const std::filesystem::path& file, const std::string& label);
    /// Every ".prefab.json" and ".scene.json" file under folder (subfolders included), sorted.
    static std::vector<std::filesystem::path> FindFiles(const std::filesystem::path& folder);
    /// Validates every file FindFiles gives, labelling each by its path relative to folder.
    static std::vector<std::string> ValidateFolder(const std::filesystem::path& folder);
};

}  // namespace engine
