/*
 * Moves single record values between JSON nodes and C++ types, with one read and one write
 * overload per type. A read checks the node's kind, and for integers the range, before it assigns,
 * so a false result leaves the output as it was. The reads dereference src.node unchecked, so it
 * must point to a node.
 */
#include "engine/data/Record.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

// Integral value of a number node within [lo, hi]; whole doubles (5.0) count as integers.
template <class I>
bool ReadInteger(const Json& n, I& out)
{
    using L = std::numeric_limits<I>;
    // Tested first because the integer test also holds for unsigned nodes, and reading those as
    // int64_t would turn values above 2^63 - 1 negative.
    if (n.is_number_unsigned()) {
        uint64_t v = n.get<uint64_t>();
        if (v > static_cast<uint64_t>(L::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (n.is_number_integer()) {
        int64_t v = n.get<int64_t>();
        if constexpr (std::is_signed_v<I>) {
            if (v < static_cast<int64_t>(L::min()) || v > static_cast<int64_t>(L::max())) return false;
        } else {
            // The sign is tested before the cast, which would turn -1 into a huge positive number.
            if (v < 0 || static_cast<uint64_t>(v) > static_cast<uint64_t>(L::max())) return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (n.is_number_float()) {
        double v = n.get<double>();
        // Refuses fractions such as 5.5, as well as NaN and the infinities.
        if (!std::isfinite(v) || v != std::floor(v)) return false;
        // The upper bound is an exclusive power of two, 2^31 for int32_t, since doubles hold it
        // exactly. The largest int64_t would round up to 2^63 as a double and let that value
        // through.
        if (v < static_cast<double>(L::min()) || v >= std::ldexp(1.0, L::digits)) return false;
        out = static_cast<I>(v);
        return true;
    }
    return false;
}

}  // namespace

// Numbers such as 0 and 1 are not taken as booleans.
bool ReadRecordValue(const RecordSource& src, bool& out)
{
    if (!src.node->is_boolean()) return false;
    out = src.node->get<bool>();
    return true;
}

bool ReadRecordValue(const RecordSource& src, int32_t& out)
{
    return ReadInteger(*src.node, out);
}
bool ReadRecordValue(const RecordSource& src, uint32_t& out)
{
    return ReadInteger(*src.node, out);
}
bool ReadRecordValue(const RecordSource& src, int64_t& out)
{
    return ReadInteger(*src.node, out);
}
bool ReadRecordValue(const RecordSource& src, uint64_t& out)
{
    return ReadInteger(*src.node, out);
}

// Accepts integer nodes too; values are narrowed to float without a range check.
bool ReadRecordValue(const RecordSource& src, float& out)
{
    if (!src.node->is_number()) return false;
    out = src.node->get<float>();
    return true;
}

bool ReadRecordValue(const RecordSource& src, double& out)
{
    if (!src.node->is_number()) return false;
    out = src.node->get<double>();
    return true;
}

bool ReadRecordValue(const RecordSource& src, std::string& out)
{
    // A string node that counts as a decimal is refused, so a decimal field is not read as plain
    // text.
    if (!src.node->is_string() || JsonIsDecimal(*src.node)) return false;
    out = src.node->get<std::string>();
    return true;
}

bool ReadRecordValue(const RecordSource& src, Decimal& out)
{
    // Parsed into a local so that a failure cannot disturb the output. The document and pointer
    // are passed along only for this type.
    Decimal d;
    if (!JsonToDecimal(*src.node, d, src.doc, src.pointer)) return false;
    out = d;
    return true;
}

bool ReadRecordValue(const RecordSource& src, DateTime& out)
{
    if (!src.node->is_string()) return false;
    // Borrows the node's string instead of copying it; text that does not parse gives an empty
    // optional.
    std::optional<DateTime> d = DateTime::ParseIso(src.node->get_ref<const std::string&>());
    if (!d) return false;
    out = *d;
    return true;
}

Json WriteRecordValue(bool v)
{
    return Json(v);
}
Json WriteRecordValue(int32_t v)
{
    return Json(v);
}
Json WriteRecordValue(uint32_t v)
{
    return Json(v);
}
Json WriteRecordValue(int64_t v)
{
    return Json(v);
}
Json WriteRecordValue(uint64_t v)
{
    return Json(v);
}
// A float goes out as the double nearest its shortest text, so "0.1f" is written 0.1 and not 0.100000001.
Json WriteRecordValue(float v)
{
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminator, so the text is copied into a string for strtod. Widening 0.1f
    // directly would give about 0.10000000149.
    double d = std::strtod(std::string(buf, res.ptr).c_str(), nullptr);
    // NaN and infinities skip the text round trip and are widened directly.
    return Json(std::isfinite(v) ? d : static_cast<double>(v));
}
Json WriteRecordValue(double v)
{
    return Json(v);
}
Json WriteRecordValue(const std::string& v)
{
    return Json(v);
}
Json WriteRecordValue(const Decimal& v)
{
    return JsonDecimal(v);
}
// Written as ISO text, the string form that the DateTime read parses.
Json WriteRecordValue(const DateTime& v)
{
    return Json(v.ToIsoString());
}

}  // namespace engine
