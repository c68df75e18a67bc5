#include "server/Canonical.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace server {

namespace {

using Token = Canonical::Token;

// Builds a token tree from the SAX events; the number events carry the lexeme we need.
class TokenBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return Add(Scalar(Token::Kind::Null, "null")); }
    bool boolean(bool value) override { return Add(Scalar(Token::Kind::Boolean, value ? "true" : "false")); }
    bool number_integer(number_integer_t value) override
    {
        return Add(Scalar(Token::Kind::Integer, std::to_string(value)));
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        return Add(Scalar(Token::Kind::Integer, std::to_string(value)));
    }
    bool number_float(number_float_t, const string_t& lexeme) override
    {
        return Add(Scalar(Token::Kind::Float, lexeme));
    }
    bool string(string_t& value) override { return Add(Scalar(Token::Kind::String, value)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(Token::Kind::Object); }
    bool key(string_t& value) override
    {
        mFrames.back().key = value;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(Token::Kind::Array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override
    {
        mError = ex.what();
        return false;
    }

    Token root;
    std::string mError;

private:
    struct Frame {
        Token token;
        std::string key;
        // Where each key of an object sits, so that a body of many keys costs linear time.
        std::unordered_map<std::string, std::size_t> places;
    };

    static Token Scalar(Token::Kind kind, std::string text)
    {
        Token token;
        token.kind = kind;
        token.text = std::move(text);
        return token;
    }

    bool Open(Token::Kind kind)
    {
        // Requests nest two or three levels; a deep text is refused before it can exhaust the stack
        // of the recursive walks over the tree.
        if (mFrames.size() >= Canonical::kMaxDepth) {
            mError = "JSON nested too deeply";
            return false;
        }
        mFrames.push_back({Scalar(kind, ""), {}, {}});
        return true;
    }

    bool Close()
    {
        Token done = std::move(mFrames.back().token);
        mFrames.pop_back();
        return Add(std::move(done));
    }

    bool Add(Token value)
    {
        if (mFrames.empty()) {
            root = std::move(value);
            return true;
        }
        Frame& parent = mFrames.back();
        if (parent.token.kind == Token::Kind::Array) {
            parent.token.items.push_back(std::move(value));
            return true;
        }
        const auto [place, isNew] = parent.places.emplace(parent.key, parent.token.members.size());
        if (!isNew) {
            parent.token.members[place->second].second = std::move(value);
            return true;
        }
        if (parent.token.members.size() >= Canonical::kMaxObjectKeys) {
            mError = "JSON object with more than " + std::to_string(Canonical::kMaxObjectKeys) + " keys";
            return false;
        }
        parent.token.members.emplace_back(parent.key, std::move(value));
        return true;
    }

    std::vector<Frame> mFrames;
};

// Next UTF-16 code unit of a UTF-8 text; pending holds the low surrogate of a pair.
struct Utf16Reader {
    std::string_view text;
    std::size_t pos = 0;
    uint16_t pending = 0;

    bool Done() const { return pending == 0 && pos >= text.size(); }

    uint16_t Next()
    {
        if (pending != 0) {
            const uint16_t unit = pending;
            pending = 0;
            return unit;
        }
        const auto byte = [&](std::size_t i) -> uint32_t {
            return i < text.size() ? static_cast<unsigned char>(text[i]) : 0x80u;
        };
        const uint32_t lead = byte(pos);
        uint32_t cp = lead;
        std::size_t length = 1;
        if (lead >= 0xF0) {
            cp = ((lead & 0x07) << 18) | ((byte(pos + 1) & 0x3F) << 12) | ((byte(pos + 2) & 0x3F) << 6) |
                 (byte(pos + 3) & 0x3F);
            length = 4;
        } else if (lead >= 0xE0) {
            cp = ((lead & 0x0F) << 12) | ((byte(pos + 1) & 0x3F) << 6) | (byte(pos + 2) & 0x3F);
            length = 3;
        } else if (lead >= 0xC0) {
            cp = ((lead & 0x1F) << 6) | (byte(pos + 1) & 0x3F);
            length = 2;
        }
        pos += length;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            pending = static_cast<uint16_t>(0xDC00 + (cp & 0x3FF));
            return static_cast<uint16_t>(0xD800 + (cp >> 10));
        }
        return static_cast<uint16_t>(cp);
    }
};

// The text an array element sorts by: booleans by their capitalised names, null as nothing.
std::string SortText(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::Boolean:
        return token.text == "true" ? "True" : "False";
    case Token::Kind::Null:
        return "";
    default:
        return Canonical::GenParamStr(token);
    }
}

std::string Join(const std::vector<std::string>& parts)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += '&';
        }
        out += parts[i];
    }
    return out;
}

} // namespace

const Canonical::Token* Canonical::Token::Find(std::string_view key) const
{
    for (const auto& member : members) {
        if (member.first == key) {
            return &member.second;
        }
    }
    return nullptr;
}

Canonical::Token Canonical::Token::String(std::string value)
{
    Token token;
    token.kind = Kind::String;
    token.text = std::move(value);
    return token;
}

bool Canonical::Parse(std::string_view json, Token& out, std::string* error)
{
    TokenBuilder builder;
    const bool ok = nlohmann::json::sax_parse(json.begin(), json.end(), &builder);
    if (!ok) {
        if (error != nullptr) {
            *error = builder.mError.empty() ? "not JSON" : builder.mError;
        }
        return false;
    }
    out = std::move(builder.root);
    return true;
}

bool Canonical::OrdinalLess(std::string_view a, std::string_view b)
{
    Utf16Reader ra{a};
    Utf16Reader rb{b};
    while (!ra.Done() && !rb.Done()) {
        const uint16_t ua = ra.Next();
        const uint16_t ub = rb.Next();
        if (ua != ub) {
            return ua < ub;
        }
    }
    return ra.Done() && !rb.Done();
}

std::string Canonical::GenParamStr(const Token& token)
{
    switch (token.kind) {
    case Token::Kind::Object: {
        std::vector<const std::pair<std::string, Token>*> pairs;
        pairs.reserve(token.members.size());
        for (const auto& member : token.members) {
            pairs.push_back(&member);
        }
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const auto* x, const auto* y) { return OrdinalLess(x->first, y->first); });
        std::vector<std::string> parts;
        parts.reserve(pairs.size());
        for (const auto* pair : pairs) {
            parts.push_back(pair->first + "=" + GenParamStr(pair->second));
        }
        return Join(parts);
    }
    case Token::Kind::Array: {
        std::vector<std::pair<std::string, const Token*>> keyed;
        keyed.reserve(token.items.size());
        for (const auto& item : token.items) {
            keyed.emplace_back(SortText(item), &item);
        }
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return OrdinalLess(x.first, y.first); });
        std::vector<std::string> parts;
        parts.reserve(keyed.size());
        for (const auto& entry : keyed) {
            parts.push_back(GenParamStr(*entry.second));
        }
        return Join(parts);
    }
    case Token::Kind::Null:
        return "null";
    default:
        return token.text;
    }
}

std::string Canonical::SignText(const Token& op, const Token& data, const Token& timestamp)
{
    Token envelope;
    envelope.kind = Token::Kind::Object;
    envelope.members.emplace_back("action", op);
    envelope.members.emplace_back("data", data);
    envelope.members.emplace_back("timestamp", timestamp);
    return GenParamStr(envelope);
}

} // namespace server
