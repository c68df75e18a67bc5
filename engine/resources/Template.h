#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

struct TemplateData;

/// A template (prefab): a tree of objects with components and serialized fields, read from a
/// ".prefab.json" file. Instances are made by Instantiate (engine/resources/Instantiate.h).
class Template : public Asset {
public:
    /// Parses the text of a template file; nullptr and a "file: object path: what" error on failure.
    static std::shared_ptr<Template> FromText(const std::string& text, const std::string& file, std::string& error);
    /// Wraps already parsed data (clones of live objects).
    static std::shared_ptr<Template> FromData(std::shared_ptr<const TemplateData> data);

    /// The root object's name (the file's name unless the file gives one).
    std::string rootName() const;
    /// The parsed tree.
    const TemplateData& data() const { return *mData; }
    /// Shared ownership of the parsed tree (instantiation keeps it alive).
    const std::shared_ptr<const TemplateData>& shared() const { return mData; }

private:
    std::shared_ptr<const TemplateData> mData;
};

}  // namespace engine
