#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

/// The text a request signature is computed over: every JSON value of the envelope flattened into
/// sorted "key=value" pairs joined with "&". Numbers keep the exact text they were written with.
class Canonical {
public:
    /// One JSON value as the signature sees it. Kept small: a body may hold a million of them.
    struct Token {
        enum class Kind : uint8_t { Null, Boolean, Integer, Float, String, Object, Array };
        Kind kind = Kind::Null;
        /// Scalars: numbers as written, the unescaped string value, "true"/"false".
        std::string text;
        /// Objects: key and value tokens in turn, in the order written (a repeated key keeps its
        /// first place and its last value); arrays: the elements in order. None for scalars.
        std::unique_ptr<std::vector<Token>> children;

        /// Members of an object, elements of an array.
        std::size_t size() const;
        /// The element at index (arrays).
        const Token& Item(std::size_t index) const { return (*children)[index]; }
        /// The key and the value of the member at index (objects).
        const std::string& Key(std::size_t index) const { return (*children)[2 * index].text; }
        const Token& Value(std::size_t index) const { return (*children)[2 * index + 1]; }
        Token& Value(std::size_t index) { return (*children)[2 * index + 1]; }
        /// The member named key, or null when there is none (objects only).
        const Token* Find(std::string_view key) const;
        Token* Find(std::string_view key);
        /// A string token holding text.
        static Token String(std::string value);
    };

    /// Deepest nesting of objects and arrays that Parse accepts.
    static constexpr std::size_t kMaxDepth = 128;
    /// Most keys one object may hold (a whole record has under a hundred).
    static constexpr std::size_t kMaxObjectKeys = 1024;

    /// Parses JSON text keeping number lexemes; false with an error text when it is not JSON or
    /// holds more elements in one array or values in all than JsonLimits allows.
    static bool Parse(std::string_view json, Token& out, std::string* error = nullptr);
    /// The canonical text of a token: objects as sorted pairs, arrays as sorted elements, scalars as text.
    static std::string GenParamStr(const Token& token);
    /// The canonical text signed for a request: {"action": op, "data": data, "timestamp": timestamp}.
    static std::string SignText(const Token& op, const Token& data, const Token& timestamp);
    /// Ordinal comparison by UTF-16 code units of two UTF-8 texts (less than).
    static bool OrdinalLess(std::string_view a, std::string_view b);
};

}  // namespace server
