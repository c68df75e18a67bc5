#pragma once

// JSON glue: the game's JSON type, a parse that keeps the exact text of numbers, and a writer that
// puts decimals out with their exact digits. Include this only from .cpp files and record code.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/data/Decimal.h"

namespace engine {

using Json = nlohmann::ordered_json;

/// Deepest nesting of arrays and objects a parse accepts; deeper text from outside is refused.
inline constexpr size_t kJsonMaxDepth = 128;

/// Most keys one object may hold; a text with more is refused (the largest table object holds a
/// few hundred; a text from outside with hundreds of thousands is an attack on the parse time).
inline constexpr size_t kJsonMaxObjectKeys = 16384;

/// Caps for a text from outside, on top of the depth and key caps; 0 leaves a cap off (the game's
/// own tables). The caller names the values, so that the engine keeps no policy of its own.
struct JsonParseLimits {
    size_t maxArrayElements = 0;  ///< elements one array may hold
    size_t maxValues = 0;         ///< values of any kind, containers included, in the whole text
};

/// A parsed document plus the source text of every number a double may not hold as written
/// (non-integers and integers beyond 64 bits), keyed by the JSON pointer of the value ("/rows/3/price").
struct JsonDocument {
    Json root;
    std::unordered_map<std::string, std::string> numberTexts;

    /// Parses `text`; false (and `error` set when given) on malformed JSON, nesting deeper than
    /// kJsonMaxDepth, an object with more than kJsonMaxObjectKeys keys or a text past `limits`. A
    /// repeated key keeps the last value, in time linear in the text however often it repeats.
    static bool Parse(std::string_view text, JsonDocument& out, std::string* error = nullptr,
                      const JsonParseLimits& limits = {});
    /// The source text of the number at `pointer`, or nullptr when none was kept there.
    const std::string* NumberTextAt(const std::string& pointer) const;
};

/// Appends one reference token to a JSON pointer, escaping "~" and "/".
std::string JsonPointerChild(const std::string& pointer, std::string_view key);
std::string JsonPointerChild(const std::string& pointer, size_t index);

/// A node that the writers below put out as a bare JSON number with the decimal's exact text ("150.0").
/// In the tree it is a string carrying a private prefix; JsonIsDecimal tells it apart.
Json JsonDecimal(const Decimal& d);
bool JsonIsDecimal(const Json& node);

/// Reads a decimal from a node: a decimal node, a number (exact text from `doc` at `pointer` when kept,
/// else the shortest text of the double or the integer), or a string holding a decimal text.
bool JsonToDecimal(const Json& node, Decimal& out, const JsonDocument* doc = nullptr,
                   const std::string& pointer = std::string());

/// Shortest text that reads back to the same double; whole values get ".0" ("3.0"); NaN/infinity give "null".
std::string JsonDoubleText(double v);

/// Writes `j` compactly (indent < 0) or indented by `indent` spaces, the layout of nlohmann's dump,
/// with decimal nodes as exact numbers and doubles as JsonDoubleText.
std::string DumpJson(const Json& j, int indent = -1);

}  // namespace engine
