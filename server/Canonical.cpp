#include "server/Canonical.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "data/player/JsonLimits.h"

namespace server {

namespace {

using Token = Canonical::Token;

// Builds a token tree from the SAX events; the number events carry the lexeme we need.
class TokenBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    bool null() override { return Add(Scalar(Token::Kind::Null, "null")); }
    bool boolean(bool value) override { return Add(Scalar(Token::Kind::Boolean, value ? "true" : "false")); }
    bool number_integer(number_integer_t value) override { return Add(Scalar(Token::Kind::Integer, std::to_string(value))); }
    bool number_unsigned(number_unsigned_t value) override
    {
        return Add(Scalar(Token::Kind::Integer, std::to_string(value)));
    }
    bool number_float(number_float_t, const string_t& lexeme) override { return Add(Scalar(Token::Kind::Float, lexeme)); }
    bool string(string_t& value) override { return Add(Scalar(Token::Kind::String, value)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Count() && Open(Token::Kind::Object); }
    bool key(string_t& value) override
    {
        mFrames.back().key = value;
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Count() && Open(Token::Kind::Array); }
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

    // A container is counted when it opens, so that a text of empty lists is stopped as it comes.
    bool Count()
    {
        if (++mValues > JsonLimits::kMaxValues) {
            mError = "JSON with more than " + std::to_string(JsonLimits::kMaxValues) + " values";
            return false;
        }
        return true;
    }

    bool Open(Token::Kind kind)
    {
        // Requests nest two or three levels; a deep text is refused before it can exhaust the stack
        // of the recursive walks over the tree.
        if (mFrames.size() >= Canonical::kMaxDepth) {
            mError = "JSON nested too deeply";
            return false;
        }
        Frame frame;
        frame.token.kind = kind;
        frame.token.children = std::make_unique<std::vector<Token>>();
        mFrames.push_back(std::move(frame));
        return true;
    }

    bool Close()
    {
        Token done = std::move(mFrames.back().token);
        mFrames.pop_back();
        // The growth reserve of a long list is not kept while the request lives.
        done.children->shrink_to_fit();
        return Add(std::move(done), false);
    }

    // counted: false for a container closing (it was counted when it opened).
    bool Add(Token value, bool counted = true)
    {
        // Every value costs a token before the signature can be checked: a body may hold only so many.
        if (counted && !Count()) {
            return false;
        }
        if (mFrames.empty()) {
            root = std::move(value);
            return true;
        }
        Frame& parent = mFrames.back();
        std::vector<Token>& children = *parent.token.children;
        if (parent.token.kind == Token::Kind::Array) {
            if (children.size() >= JsonLimits::kMaxArrayElements) {
                mError = "JSON array with more than " + std::to_string(JsonLimits::kMaxArrayElements) + " elements";
                return false;
            }
            children.push_back(std::move(value));
            return true;
        }
        const auto [place, isNew] = parent.places.emplace(parent.key, children.size() / 2);
        if (!isNew) {
            children[2 * place->second + 1] = std::move(value);
            return true;
        }
        if (children.size() / 2 >= Canonical::kMaxObjectKeys) {
            mError = "JSON object with more than " + std::to_string(Canonical::kMaxObjectKeys) + " keys";
            return false;
        }
        children.push_back(Token::String(parent.key));
        children.push_back(std::move(value));
        return true;
    }

    std::size_t mValues = 0;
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

// Appends the canonical text of a token; each part's text is made once, however deep it sits.
void Append(const Token& token, std::string& out)
{
    switch (token.kind) {
    case Token::Kind::Object: {
        std::vector<std::size_t> order(token.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(), [&token](std::size_t x, std::size_t y) {
            return Canonical::OrdinalLess(token.Key(x), token.Key(y));
        });
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0) {
                out += '&';
            }
            out += token.Key(order[i]);
            out += '=';
            Append(token.Value(order[i]), out);
        }
        return;
    }
    case Token::Kind::Array: {
        // Elements sort by their own text; booleans by their capitalised names, null as nothing.
        std::vector<std::string> texts(token.size());
        std::vector<std::size_t> order(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            Append(token.Item(i), texts[i]);
            order[i] = i;
        }
        const auto sortText = [&](std::size_t i) -> std::string_view {
            switch (token.Item(i).kind) {
            case Token::Kind::Boolean: return texts[i] == "true" ? "True" : "False";
            case Token::Kind::Null: return {};
            default: return texts[i];
            }
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t x, std::size_t y) { return Canonical::OrdinalLess(sortText(x), sortText(y)); });
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i > 0) {
                out += '&';
            }
            out += texts[order[i]];
        }
        return;
    }
    case Token::Kind::Null: out += "null"; return;
    default: out += token.text; return;
    }
}

}  // namespace

std::size_t Canonical::Token::size() const
{
    if (!children) {
        return 0;
    }
    return kind == Kind::Object ? children->size() / 2 : children->size();
}

const Canonical::Token* Canonical::Token::Find(std::string_view key) const
{
    return const_cast<Token*>(this)->Find(key);
}

Canonical::Token* Canonical::Token::Find(std::string_view key)
{
    if (kind != Kind::Object) {
        return nullptr;
    }
    for (std::size_t i = 0; i < size(); ++i) {
        if (Key(i) == key) {
            return &Value(i);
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
    std::string out;
    Append(token, out);
    return out;
}

std::string Canonical::SignText(const Token& op, const Token& data, const Token& timestamp)
{
    // The envelope's three keys in their sorted order, without a copy of the data.
    std::string out = "action=";
    Append(op, out);
    out += "&data=";
    Append(data, out);
    out += "&timestamp=";
    Append(timestamp, out);
    return out;
}

}  // namespace server
