/*
 * Reads JSON into an ordered tree while keeping the source text of floating-point numbers, and
 * writes trees back out. Parse feeds the library's SAX events to DocumentBuilder, where values and
 * containers alike pass through Put, which attaches them to the container on top of a stack of
 * frames. Number texts gather in a list beside the tree and reach the document in Finish, after a
 * successful parse; JsonToDecimal later finds them by JSON pointer. Decimals travel in the tree as
 * prefixed strings, a convention shared by JsonDecimal, JsonIsDecimal, JsonToDecimal and Write.
 */
#include "engine/data/Json.h"

#include <charconv>
#include <limits>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Decimal nodes are strings starting with these two control characters, which no game text holds.
constexpr std::string_view kDecimalPrefix = "\x1f\x1e";

// Builds the tree through the SAX interface and keeps the lexeme of every floating-point number.
class DocumentBuilder {
public:
    DocumentBuilder(JsonDocument& doc, const JsonParseLimits& limits) : mDoc(doc), mLimits(limits) {}

    bool null() { return Put(Json(nullptr)) != nullptr; }
    bool boolean(bool v) { return Put(Json(v)) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)) != nullptr; }
    bool number_float(Json::number_float_t v, const Json::string_t& text)
    {
        // Taken before Put, which advances the array index: afterwards the element at "/2" would
        // be filed under "/3". The text is added after Put, since Put takes the current end of
        // mTexts as the start of this member's range.
        std::string pointer = ChildPointer();
        if (Put(Json(v)) == nullptr) return false;
        mTexts.push_back(NumberText{std::move(pointer), text, true});
        return true;
    }
    bool string(Json::string_t& v) { return Put(Json(std::move(v))) != nullptr; }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool key(Json::string_t& k)
    {
        // The key waits in the frame until its value arrives; ChildPointer and Put both read it
        // there.
        mStack.back().key = std::move(k);
        return true;
    }
    bool end_object()
    {
        mStack.pop_back();
        return true;
    }
    bool end_array()
    {
        mStack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex)
    {
        // Runs for errors the library finds. When a callback returns false the parse just stops,
        // and the callback has already set mError.
        mError = ex.what();
        return false;
    }

    const std::string& Error() const { return mError; }

    /// Hands the kept number texts to the document (after a parse that succeeded).
    void Finish()
    {
        // One allocation for the buckets: growing them text by text costs most of a long parse.
        mDoc.numberTexts.reserve(mTexts.size());
        for (NumberText& t : mTexts) {
            // Skipping dead texts matters for {"a":1.5,"a":"x"}: otherwise "/a" would still offer
            // 1.5 for a value that is now a string.
            if (t.live) mDoc.numberTexts[std::move(t.pointer)] = std::move(t.text);
        }
    }

private:
    // Replaced texts are flagged, not erased, because the ranges in Place are positions in mTexts
    // and erasing would shift them.
    struct NumberText {
        std::string pointer;
        std::string text;
        bool live;  // false once a repeated key replaced the value it belongs to
    };
    // One member of an object: where it sits, and the number texts of its current value
    // (mTexts[textsBegin, textsEnd), contiguous because values are read depth first).
    struct Place {
        size_t member;
        size_t textsBegin;
        size_t textsEnd;
    };
    struct Frame {
        // Points into the tree. It stays valid because the parent receives its next value only
        // after this container has closed and its frame is popped.
        Json* node;
        std::string pointer;
        std::string key;
        size_t index = 0;
        // Where each key of an object sits: the ordered object finds keys by walking its list, so
        // a large object would take quadratic time to build through it.
        std::unordered_map<std::string, Place> places;
        // The member read last, whose texts end where the next member's begin.
        Place* last = nullptr;
    };

    // Pointer of the value about to be added, so call it before Put. The root has the empty
    // pointer; under "/rows" with index 3 the result is "/rows/3".
    std::string ChildPointer() const
    {
        if (mStack.empty()) return std::string();
        const Frame& f = mStack.back();
        return f.node->is_object() ? JsonPointerChild(f.pointer, f.key) : JsonPointerChild(f.pointer, f.index);
    }

    bool Open(Json&& container)
    {
        // Tested before the push, so 128 open containers are accepted and the next one is refused.
        // This also bounds the recursion of Write for parsed trees.
        if (mStack.size() >= kJsonMaxDepth) {
            mError = "JSON nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
            return false;
        }
        std::string pointer = ChildPointer();
        Json* node = Put(std::move(container));
        if (node == nullptr) return false;
        mStack.push_back(Frame{node, std::move(pointer), std::string(), 0, {}, nullptr});
        return true;
    }

    // Adds one value to the innermost open container, or makes it the root, and returns its place
    // in the tree. Returns nullptr with mError set when a cap is exceeded, which ends the parse.
    Json* Put(Json&& v)
    {
        // Containers count too: with maxValues 3, "[1,2,3]" is refused because the array is the
        // first of four values.
        if (mLimits.maxValues != 0 && ++mValues > mLimits.maxValues) {
            mError = "JSON text with more than " + std::to_string(mLimits.maxValues) + " values";
            return nullptr;
        }
        if (mStack.empty()) {
            mDoc.root = std::move(v);
            return &mDoc.root;
        }
        Frame& f = mStack.back();
        if (f.node->is_object()) {
            // The ordered object derives from this vector. Appending through the base skips its
            // linear key search, so `places` alone keeps the keys unique.
            auto& members =
                static_cast<std::vector<std::pair<const std::string, Json>>&>(f.node->get_ref<Json::object_t&>());
            // Closes the previous member's range before the lookup, since the repeated key may be
            // that same member. For {"a":[1.5,2.5],"b":3.5,"a":4}, "a" first owns [0,2) and "b"
            // [2,3); the second "a" kills texts 0 and 1 and restarts at 3.
            if (f.last != nullptr) f.last->textsEnd = mTexts.size();
            const auto [it, isNew] = f.places.try_emplace(f.key, Place{members.size(), mTexts.size(), mTexts.size()});
            Place& place = it->second;
            f.last = &place;
            if (!isNew) {
                // The earlier value goes, and with it the texts kept for its numbers.
                for (size_t i = place.textsBegin; i < place.textsEnd; ++i) mTexts[i].live = false;
                place.textsBegin = place.textsEnd = mTexts.size();
                // Found by position because the vector may have reallocated since. The replaced
                // member keeps its original place in the key order.
                Json& slot = members[place.member].second;
                slot = std::move(v);
                return &slot;
            }
            if (members.size() >= kJsonMaxObjectKeys) {
                mError = "JSON object with more than " + std::to_string(kJsonMaxObjectKeys) + " keys";
                return nullptr;
            }
            // Must land at the position recorded in `places` above, which was the member count
            // before this append.
            members.emplace_back(f.key, std::move(v));
            return &members.back().second;
        }
        if (mLimits.maxArrayElements != 0 && f.index >= mLimits.maxArrayElements) {
            mError = "JSON array with more than " + std::to_string(mLimits.maxArrayElements) + " elements";
            return nullptr;
        }
        f.node->push_back(std::move(v));
        ++f.index;
        return &f.node->back();
    }

    JsonDocument& mDoc;
    JsonParseLimits mLimits;
    size_t mValues = 0;
    std::vector<NumberText> mTexts;
    std::vector<Frame> mStack;
    std::string mError;
};

std::string Escaped(const std::string& s)
{
    // Lets the library add the quotes and escapes. Invalid UTF-8 becomes the replacement character
    // instead of raising an exception.
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void NewLine(std::string& out, int indent, int level)
{
    // A negative indent means compact output; zero still breaks lines, without leading spaces.
    if (indent < 0) return;
    out.push_back('\n');
    out.append(static_cast<size_t>(indent) * static_cast<size_t>(level), ' ');
}

// Recurses with `level` as the depth of `j`: children are indented one level deeper, the closing
// bracket at `level` itself.
void Write(const Json& j, std::string& out, int indent, int level)
{
    switch (j.type()) {
    case Json::value_t::object: {
        if (j.empty()) {
            out += "{}";
            return;
        }
        out.push_back('{');
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first) out.push_back(',');
            first = false;
            NewLine(out, indent, level + 1);
            out += Escaped(it.key());
            out += indent < 0 ? ":" : ": ";
            Write(it.value(), out, indent, level + 1);
        }
        NewLine(out, indent, level);
        out.push_back('}');
        return;
    }
    case Json::value_t::array: {
        if (j.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const Json& v : j) {
            if (!first) out.push_back(',');
            first = false;
            NewLine(out, indent, level + 1);
            Write(v, out, indent, level + 1);
        }
        NewLine(out, indent, level);
        out.push_back(']');
        return;
    }
    case Json::value_t::string: {
        const std::string& s = j.get_ref<const std::string&>();
        // Decimal nodes go out without prefix, quotes or escaping, so they read as plain numbers.
        if (JsonIsDecimal(j)) out.append(s, kDecimalPrefix.size(), std::string::npos);
        else out += Escaped(s);
        return;
    }
    case Json::value_t::number_float: out += JsonDoubleText(j.get<double>()); return;
    case Json::value_t::number_integer: out += std::to_string(j.get<int64_t>()); return;
    case Json::value_t::number_unsigned: out += std::to_string(j.get<uint64_t>()); return;
    case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; return;
    case Json::value_t::binary: out += j.dump(); return;
    case Json::value_t::null:
    case Json::value_t::discarded: out += "null"; return;
    }
}

}  // namespace

bool JsonDocument::Parse(std::string_view text, JsonDocument& out, std::string* error, const JsonParseLimits& limits)
{
    // Parses into a local document, so `out` keeps its old content on failure.
    JsonDocument doc;
    DocumentBuilder builder(doc, limits);
    bool ok = Json::sax_parse(text.data(), text.data() + text.size(), &builder);
    if (!ok) {
        if (error) *error = builder.Error().empty() ? "invalid JSON" : builder.Error();
        return false;
    }
    // Must come before the move below, because the builder writes into `doc` by reference.
    builder.Finish();
    out = std::move(doc);
    return true;
}

const std::string* JsonDocument::NumberTextAt(const std::string& pointer) const
{
    // The texts describe the tree as parsed; later changes to `root` do not update them.
    auto it = numberTexts.find(pointer);
    return it == numberTexts.end() ? nullptr : &it->second;
}

std::string JsonPointerChild(const std::string& pointer, std::string_view key)
{
    std::string out = pointer;
    out.reserve(pointer.size() + key.size() + 1);
    out.push_back('/');
    // Escapes in a single pass, so an added '~' is not escaped again: "a/b~c" becomes "/a~1b~0c".
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out.push_back(c);
    }
    return out;
}

std::string JsonPointerChild(const std::string& pointer, size_t index)
{
    return pointer + "/" + std::to_string(index);
}

Json JsonDecimal(const Decimal& d)
{
    std::string s(kDecimalPrefix);
    s += d.ToString();
    return Json(std::move(s));
}

bool JsonIsDecimal(const Json& node)
{
    if (!node.is_string()) return false;
    const std::string& s = node.get_ref<const std::string&>();
    // Needs at least one character after the prefix; the bare prefix counts as an ordinary string.
    return s.size() > kDecimalPrefix.size() && s.compare(0, kDecimalPrefix.size(), kDecimalPrefix) == 0;
}

bool JsonToDecimal(const Json& node, Decimal& out, const JsonDocument* doc, const std::string& pointer)
{
    switch (node.type()) {
    case Json::value_t::number_integer: out = Decimal(node.get<int64_t>()); return true;
    case Json::value_t::number_unsigned: out = Decimal(node.get<uint64_t>()); return true;
    case Json::value_t::number_float: {
        if (doc) {
            // A kept text settles the result, even when it does not parse. It preserves what the
            // double loses: "1.10" would come back from the double as "1.1".
            if (const std::string* text = doc->NumberTextAt(pointer)) return Decimal::TryParse(*text, out);
        }
        double v = node.get<double>();
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, v);
        return Decimal::TryParse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)), out);
    }
    case Json::value_t::string: {
        std::string_view s = node.get_ref<const std::string&>();
        if (JsonIsDecimal(node)) s.remove_prefix(kDecimalPrefix.size());
        if (Decimal::TryParse(s, out)) return true;
        // Texts written by hand may carry spaces or thousands separators.
        return Decimal::ParseStyle(s, DecimalParseStyle::Any, out) == DecimalStatus::Ok;
    }
    // Null, booleans and containers are no decimals, and `out` stays untouched.
    default: return false;
    }
}

std::string JsonDoubleText(double v)
{
    // JSON has no spelling for these values; `v != v` holds only for NaN.
    if (v != v || v == std::numeric_limits<double>::infinity() || v == -std::numeric_limits<double>::infinity())
        return "null";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    std::string s(buf, res.ptr);
    // Marks whole values as floating point, so 3 is written "3.0" and is not read back as an
    // integer. A text with an exponent, such as "1e+30", already is one.
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    return s;
}

std::string DumpJson(const Json& j, int indent)
{
    std::string out;
    Write(j, out, indent, 0);
    return out;
}

}  // namespace engine
