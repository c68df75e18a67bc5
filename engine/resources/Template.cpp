/*
 * Wraps parsed template data in a shareable asset: FromText parses and passes the result to
 * FromData, which stores it as shared, read-only data.
 */
#include "engine/resources/Template.h"

#include "engine/resources/ResourceFolder.h"
#include "engine/resources/TemplateData.h"
#include "engine/resources/TemplateParser.h"

namespace engine {

std::shared_ptr<Template> Template::FromText(const std::string& text, const std::string& file, std::string& error)
{
    auto data = std::make_shared<TemplateData>();
    error = TemplateParser::ParseTemplate(text, file, *data);
    if (!error.empty()) return nullptr;
    return FromData(std::move(data));
}

std::shared_ptr<Template> Template::FromData(std::shared_ptr<const TemplateData> data)
{
    auto tpl = std::make_shared<Template>();
    tpl->mData = std::move(data);
    return tpl;
}

// Falls back to the asset's own name when there is no data, no root or no name on the first root.
std::string Template::rootName() const
{
    if (!mData || mData->roots.empty()) return name();
    return mData->roots[0].name.value_or(name());
}

}  // namespace engine
