#pragma once

#include <string>
#include <vector>

namespace engine {

struct TemplateData;

/// Reads the JSON text of template files (one root object) and scene files ({"objects": [...]})
/// into TemplateData; checks the shape only (types, fields and references are checked later).
class TemplateParser {
public:
    /// Parses a template: the file's top-level object is the root. Returns "" or "file: path: what".
    static std::string ParseTemplate(const std::string& text, const std::string& file, TemplateData& out);
    /// Parses a scene file: {"name"?: text, "objects": [root objects]}. Returns "" or an error text.
    static std::string ParseScene(const std::string& text, const std::string& file, TemplateData& out);
    /// Keys that an object may carry besides its transform block.
    static const std::vector<std::string>& ObjectKeys();
};

}  // namespace engine
