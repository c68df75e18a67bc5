/*
 * Turns JSON text into a TemplateData tree, and stops at the first mistake. ParseTemplate and
 * ParseScene reset the output, parse the text and hand each root to ParseObject, which recurses
 * through children and calls ParseComponent for components. One ParseState per call travels down
 * the recursion; it gathers the ids seen so far and holds the error text that the public methods
 * return. Helpers signal failure with false, so each caller only has to pass it on. After an error
 * the output may be half filled and must not be used.
 */
#include "engine/resources/TemplateParser.h"

#include <set>

#include "engine/resources/TemplateData.h"
#include "engine/resources/TransformBlockReaders.h"

namespace engine {

namespace {

// Lives for one parse call. file is a reference, so the caller's string must outlive the state.
// ids spans all roots and nesting levels, which makes an id unique per file and not per object.
struct ParseState {
    const std::string& file;
    std::set<int64_t> ids;
    std::string error;

    // Keeps the first error, since that one is nearest the cause. The result is false in each
    // case, so a caller can report and leave with one return statement. An empty path stands for
    // the file itself and prints as "(file)".
    bool Fail(const std::string& path, const std::string& what)
    {
        if (error.empty()) error = file + ": " + (path.empty() ? "(file)" : path) + ": " + what;
        return false;
    }
};

// A missing id is fine and leaves out empty. A given one is recorded in ids: if a root and a
// grandchild both say 7, the second insert fails and the parse ends there.
bool TakeId(ParseState& st, const Json& node, const std::string& path, std::optional<int64_t>& out)
{
    auto it = node.find("id");
    if (it == node.end()) return true;
    if (!it->is_number_integer() || it->get<int64_t>() < 0) return st.Fail(path, "'id' must be a whole number >= 0");
    out = it->get<int64_t>();
    if (!st.ids.insert(*out).second) return st.Fail(path, "id " + std::to_string(*out) + " is used twice in the file");
    return true;
}

bool ParseComponent(ParseState& st, const Json& node, const std::string& path, TemplateComponentData& out)
{
    if (!node.is_object()) return st.Fail(path, "a component entry must be an object");
    // Unknown keys are refused before anything is read, so a misspelt "enable" gives an error and
    // is not silently ignored.
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        if (key != "type" && key != "fields" && key != "enabled")
            return st.Fail(path, "unknown key '" + key + "' in a component entry");
    }
    auto type = node.find("type");
    if (type == node.end() || !type->is_string() || type->get_ref<const std::string&>().empty())
        return st.Fail(path, "a component entry needs a 'type' text");
    out.type = type->get<std::string>();
    // Later messages name the component too: type "Light" on "Car/Lamp" is reported as "Car/Lamp
    // [Light]".
    std::string where = path + " [" + out.type + "]";
    if (auto en = node.find("enabled"); en != node.end()) {
        if (!en->is_boolean()) return st.Fail(where, "'enabled' must be true or false");
        out.enabled = en->get<bool>();
    }
    if (auto fields = node.find("fields"); fields != node.end()) {
        if (!fields->is_object()) return st.Fail(where, "'fields' must be an object");
        out.fields = *fields;
    }
    return true;
}

bool ParseObject(ParseState& st, const Json& node, const std::string& parentPath, size_t index, TemplateObjectData& out,
                 const std::string& defaultName = "")
{
    // Used in errors raised before the name is known: the third child of "Car" is "Car/#2", and
    // the first root is "#0".
    std::string fallback = parentPath.empty() ? "#" + std::to_string(index) : parentPath + "/#" + std::to_string(index);
    if (!node.is_object()) return st.Fail(fallback, "an object entry must be a JSON object");
    if (auto name = node.find("name"); name != node.end()) {
        if (!name->is_string()) return st.Fail(fallback, "'name' must be a text");
        out.name = name->get<std::string>();
    } else if (!defaultName.empty()) {
        out.name = defaultName;
    }
    std::string own = out.name ? *out.name : "#" + std::to_string(index);
    out.path = parentPath.empty() ? own : parentPath + "/" + own;

    // A key is either one of ObjectKeys or a registered transform block. As the second group is
    // asked at run time, a module must register its block before files using it are parsed.
    const std::vector<std::string>& known = TemplateParser::ObjectKeys();
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        bool isKnown = false;
        for (const std::string& k : known) isKnown = isKnown || k == key;
        if (isKnown) continue;
        if (TransformBlockReaders::Has(key)) {
            // An object is placed by one block only, so a second block key is an error even when
            // both are registered.
            if (!out.transformKey.empty())
                return st.Fail(out.path, "both '" + out.transformKey + "' and '" + key + "' are given");
            if (!it->is_object()) return st.Fail(out.path, "'" + key + "' must be an object");
            out.transformKey = key;
            out.transform = *it;
            continue;
        }
        return st.Fail(out.path, "unknown key '" + key + "'");
    }
    if (!TakeId(st, node, out.path, out.id)) return false;
    if (auto a = node.find("active"); a != node.end()) {
        if (!a->is_boolean()) return st.Fail(out.path, "'active' must be true or false");
        out.active = a->get<bool>();
    }
    if (auto tag = node.find("tag"); tag != node.end()) {
        if (!tag->is_string()) return st.Fail(out.path, "'tag' must be a text");
        out.tag = tag->get<std::string>();
    }
    if (auto layer = node.find("layer"); layer != node.end()) {
        if (!layer->is_string() && !layer->is_number_integer())
            return st.Fail(out.path, "'layer' must be a layer name or number");
        out.layer = *layer;
    }
    // An instance stops here with its overrides already read. Components and children would come
    // from the named template, so giving them beside "template" is refused, even as empty arrays.
    if (auto tpl = node.find("template"); tpl != node.end()) {
        if (!tpl->is_string() || tpl->get_ref<const std::string&>().empty())
            return st.Fail(out.path, "'template' must be a resource path");
        out.templatePath = tpl->get<std::string>();
        if (node.contains("components") || node.contains("children"))
            return st.Fail(out.path, "an instance of a template overrides name, active, tag, layer and transform only");
        return true;
    }
    if (auto comps = node.find("components"); comps != node.end()) {
        if (!comps->is_array()) return st.Fail(out.path, "'components' must be an array");
        // Sized once before the loop, so the reference handed to each ParseComponent call stays
        // valid. The children below are handled the same way, which matters more there because the
        // call recurses.
        out.components.resize(comps->size());
        for (size_t i = 0; i < comps->size(); ++i)
            if (!ParseComponent(st, (*comps)[i], out.path, out.components[i])) return false;
    }
    if (auto kids = node.find("children"); kids != node.end()) {
        if (!kids->is_array()) return st.Fail(out.path, "'children' must be an array");
        out.children.resize(kids->size());
        for (size_t i = 0; i < kids->size(); ++i)
            if (!ParseObject(st, (*kids)[i], out.path, i, out.children[i])) return false;
    }
    return true;
}

bool ParseText(ParseState& st, const std::string& text, Json& doc)
{
    // The false argument turns exceptions off; broken text comes back as a discarded value, which
    // the next line tests.
    doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return st.Fail("", "not valid JSON");
    if (!doc.is_object()) return st.Fail("", "the file must hold a JSON object");
    return true;
}

}  // namespace

const std::vector<std::string>& TemplateParser::ObjectKeys()
{
    static const std::vector<std::string> keys = {"id",    "name",     "active",     "tag",
                                                  "layer", "template", "components", "children"};
    return keys;
}

std::string TemplateParser::ParseTemplate(const std::string& text, const std::string& file, TemplateData& out)
{
    ParseState st{file, {}, {}};
    out = TemplateData{};
    out.file = file;
    Json doc;
    if (!ParseText(st, text, doc)) return st.error;
    out.roots.resize(1);
    // A root without a name takes the file's name, as the file stands for the object.
    std::string base = file.substr(file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/') + 1);
    // The name is cut at the first dot: "cars/Taxi.prefab.json" gives "Taxi". The returned bool
    // can be ignored because a failure has already set st.error, which stays empty on success.
    ParseObject(st, doc, "", 0, out.roots[0], base.substr(0, base.find('.')));
    return st.error;
}

std::string TemplateParser::ParseScene(const std::string& text, const std::string& file, TemplateData& out)
{
    ParseState st{file, {}, {}};
    out = TemplateData{};
    out.file = file;
    Json doc;
    if (!ParseText(st, text, doc)) return st.error;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "name" && it.key() != "objects") {
            st.Fail("", "unknown key '" + it.key() + "' in a scene file");
            return st.error;
        }
    }
    if (auto name = doc.find("name"); name != doc.end()) {
        if (!name->is_string()) {
            st.Fail("", "'name' must be a text");
            return st.error;
        }
        out.sceneName = name->get<std::string>();
    }
    auto objects = doc.find("objects");
    // A scene without "objects" is valid and simply has no roots.
    if (objects == doc.end()) return "";
    if (!objects->is_array()) {
        st.Fail("", "'objects' must be an array");
        return st.error;
    }
    out.roots.resize(objects->size());
    // The first bad root ends the loop, leaving the roots after it at their default state.
    for (size_t i = 0; i < objects->size(); ++i)
        if (!ParseObject(st, (*objects)[i], "", i, out.roots[i])) break;
    return st.error;
}

}  // namespace engine
