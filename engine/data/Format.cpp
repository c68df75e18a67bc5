/*
 * Expands composite format strings such as "{0,6:N0}" into text. FormatList walks the string once
 * from left to right, copying plain characters and collapsing doubled braces, and passes any other
 * '{' to ParseItem. ParseItem reads syntax alone and knows nothing of the arguments, so FormatList
 * checks the index itself before the chosen argument renders through ToText. The rendered text is
 * then padded to the alignment. No state outlives a call, and bad items turn into copied text
 * instead of errors.
 */
#include "engine/data/Format.h"

#include "engine/data/Decimal.h"
#include "engine/data/NumberText.h"
#include "engine/data/Utf16.h"

namespace engine {

// The type tag decides which union member may be read, so each case must match what the
// constructor stored. Narrow integers were widened on the way in, so the casts back lose nothing.
// Texts and bools ignore the format.
std::string FormatArg::ToText(std::string_view format) const
{
    switch (mType) {
    case Type::Int32: return Int32ToString(static_cast<int32_t>(mI), format);
    case Type::UInt32: return UInt32ToString(static_cast<uint32_t>(mU), format);
    case Type::Int64: return Int64ToString(mI, format);
    case Type::UInt64: return UInt64ToString(mU, format);
    case Type::Float: return FloatToString(mF, format);
    case Type::Double: return DoubleToString(mD, format);
    case Type::Decimal: return DecimalToString(*mDec, format);
    case Type::String: return std::string(mS);
    case Type::Bool: return mU ? "True" : "False";
    }
    return {};
}

namespace {

// Reads one item "{index[,alignment][:format]}" starting at format[pos] == '{'. Returns the
// position after it, or npos when the item is malformed.
size_t ParseItem(std::string_view text, size_t pos, size_t& index, int& alignment, std::string_view& itemFormat)
{
    size_t i = pos + 1;
    auto skipSpaces = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skipSpaces();
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::string_view::npos;
    index = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        index = index * 10 + static_cast<size_t>(text[i] - '0');
        // Testing after each digit keeps the value at 10000009 or less, so a long run of digits
        // cannot overflow.
        if (index > 1000000) return std::string_view::npos;
        ++i;
    }
    skipSpaces();
    alignment = 0;
    if (i < text.size() && text[i] == ',') {
        ++i;
        skipSpaces();
        bool negative = false;
        if (i < text.size() && text[i] == '-') {
            negative = true;
            ++i;
        }
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::string_view::npos;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            alignment = alignment * 10 + (text[i] - '0');
            if (alignment > 100000) return std::string_view::npos;
            ++i;
        }
        if (negative) alignment = -alignment;
        skipSpaces();
    }
    itemFormat = {};
    if (i < text.size() && text[i] == ':') {
        // Either brace ends the format part, but '{' then fails the check below, so "{0:a{b}" is
        // malformed. "{0:}" gives the same empty format as "{0}".
        const size_t start = ++i;
        while (i < text.size() && text[i] != '}' && text[i] != '{') ++i;
        itemFormat = text.substr(start, i - start);
    }
    if (i >= text.size() || text[i] != '}') return std::string_view::npos;
    return i + 1;
}

}  // namespace

std::string FormatList(std::string_view format, std::span<const FormatArg> args)
{
    std::string out;
    out.reserve(format.size() + 16);
    size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        if (c == '}') {
            // "}}" is one brace; a lone one is kept as it is.
            out += '}';
            pos += (pos + 1 < format.size() && format[pos + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        size_t index = 0;
        int alignment = 0;
        std::string_view itemFormat;
        const size_t end = ParseItem(format, pos, index, alignment, itemFormat);
        if (end == std::string_view::npos || index >= args.size()) {
            // Malformed or no such argument: copy the text up to the next brace as it stands.
            const size_t close = format.find('}', pos + 1);
            // An item that parsed but has no argument is copied whole; without any closing brace
            // just the '{' is copied. Each choice lies past pos, so the loop always advances.
            const size_t stop = end != std::string_view::npos ? end : close == std::string_view::npos ? pos + 1 : close + 1;
            out.append(format.substr(pos, stop - pos));
            pos = stop;
            continue;
        }
        std::string text = args[index].ToText(itemFormat);
        // Widths count 16-bit text units, as the screens' texts do.
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        const size_t length = width == 0 ? 0 : Utf16Length(text);
        // Text as long as the width or longer is kept uncut. With "{0,6}" the text "42" gets four
        // spaces in front, with "{0,-6}" four behind.
        if (length < width) {
            if (alignment > 0) {
                out.append(width - length, ' ');
                out += text;
            } else {
                out += text;
                out.append(width - length, ' ');
            }
        } else {
            out += text;
        }
        pos = end;
    }
    return out;
}

}  // namespace engine
