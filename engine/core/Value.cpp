/*
 * Reads a loosely typed Value back as a concrete type without throwing on a wrong kind. The
 * numeric readers share NumberTo, which visits the stored variant and converts what is arithmetic;
 * the other readers test for the exact kind they accept. When nothing fits, the caller gets its
 * default, an empty callback or a null object. DebugText names the stored kind together with its
 * value.
 */
#include "engine/core/Value.h"

#include <string>

namespace engine {
namespace {
template <class R>
bool NumberTo(const Value::Storage& v, R& out)
{
    return std::visit(
        [&](const auto& x) -> bool {
            using X = std::decay_t<decltype(x)>;
            // bool counts as arithmetic here, so true reads as 1 through AsInt. Decimal is a class
            // and falls to the other branch.
            if constexpr (std::is_arithmetic_v<X>) {
                // A plain cast with no range check: 2.9 becomes 2 as int32, and int32 -1 becomes
                // 4294967295 as uint32.
                out = static_cast<R>(x);
                return true;
            } else {
                // out stays unwritten, so callers may read it only after a true result.
                return false;
            }
        },
        v);
}
}  // namespace

bool Value::isNumber() const
{
    return std::visit([](const auto& x) { return std::is_arithmetic_v<std::decay_t<decltype(x)>>; }, mV);
}

bool Value::AsBool(bool def) const
{
    if (auto* b = std::get_if<bool>(&mV)) return *b;
    bool out;
    // Any nonzero number is true, including 0.5, because the cast goes straight to bool and not
    // through an integer.
    return NumberTo(mV, out) ? out : def;
}
int32_t Value::AsInt(int32_t def) const
{
    int32_t out;
    return NumberTo(mV, out) ? out : def;
}
uint32_t Value::AsUInt(uint32_t def) const
{
    uint32_t out;
    return NumberTo(mV, out) ? out : def;
}
int64_t Value::AsInt64(int64_t def) const
{
    int64_t out;
    return NumberTo(mV, out) ? out : def;
}
uint64_t Value::AsUInt64(uint64_t def) const
{
    uint64_t out;
    return NumberTo(mV, out) ? out : def;
}
float Value::AsFloat(float def) const
{
    float out;
    return NumberTo(mV, out) ? out : def;
}
double Value::AsDouble(double def) const
{
    double out;
    return NumberTo(mV, out) ? out : def;
}

Decimal Value::AsDecimal(const Decimal& def) const
{
    return std::visit(
        [&](const auto& x) -> Decimal {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, Decimal>) return x;
            else if constexpr (std::is_same_v<X, bool>) return def;
            else if constexpr (std::is_same_v<X, int32_t> || std::is_same_v<X, uint32_t>) return Decimal(x);
            else if constexpr (std::is_same_v<X, int64_t>) return Decimal(static_cast<long long>(x));
            else if constexpr (std::is_same_v<X, uint64_t>) return Decimal(static_cast<unsigned long long>(x));
            else if constexpr (std::is_same_v<X, float> || std::is_same_v<X, double>) {
                Decimal d;
                // A floating value that Decimal does not accept falls back to def.
                return Decimal::TryFromDouble(static_cast<double>(x), d) ? d : def;
            } else return def;
        },
        mV);
}

std::string Value::AsString(const std::string& def) const
{
    // Only stored text matches; an int 5 gives def, not "5".
    if (auto* s = std::get_if<std::string>(&mV)) return *s;
    return def;
}

Object* Value::AsObject() const
{
    // Goes through the Ref on each call, so the result reflects the object's state now, not when
    // the Value was made.
    if (auto* r = std::get_if<Ref<Object>>(&mV)) return r->Get();
    return nullptr;
}

Value::Callback Value::AsCallback() const
{
    if (auto* c = std::get_if<Callback>(&mV)) return *c;
    // An empty function; callers must test it first, since calling it throws
    // std::bad_function_call.
    return {};
}

glm::vec3 Value::AsVec3(const glm::vec3& def) const
{
    if (auto* v = std::get_if<glm::vec3>(&mV)) return *v;
    // A vec2 is widened with z = 0, so (3, 4) reads as (3, 4, 0).
    if (auto* v = std::get_if<glm::vec2>(&mV)) return glm::vec3(*v, 0.0f);
    return def;
}

std::string Value::DebugText() const
{
    return std::visit(
        [](const auto& x) -> std::string {
            using X = std::decay_t<decltype(x)>;
            // The kind prefix keeps equal values apart: 5 prints as "int 5" or "long 5" depending
            // on storage. Floating values take std::to_string's six decimals, so 1.5f gives "float
            // 1.500000".
            if constexpr (std::is_same_v<X, std::monostate>) return "null";
            else if constexpr (std::is_same_v<X, bool>) return x ? "bool true" : "bool false";
            else if constexpr (std::is_same_v<X, int32_t>) return "int " + std::to_string(x);
            else if constexpr (std::is_same_v<X, uint32_t>) return "uint " + std::to_string(x);
            else if constexpr (std::is_same_v<X, int64_t>) return "long " + std::to_string(x);
            else if constexpr (std::is_same_v<X, uint64_t>) return "ulong " + std::to_string(x);
            else if constexpr (std::is_same_v<X, float>) return "float " + std::to_string(x);
            else if constexpr (std::is_same_v<X, double>) return "double " + std::to_string(x);
            else if constexpr (std::is_same_v<X, Decimal>) return "decimal " + x.ToString();
            else if constexpr (std::is_same_v<X, std::string>) return "string \"" + x + "\"";
            else if constexpr (std::is_same_v<X, Ref<Object>>) return x ? "object" : "object null";
            else if constexpr (std::is_same_v<X, Callback>) return x ? "callback" : "callback null";
            else if constexpr (std::is_same_v<X, glm::vec3>)
                return "vec3 (" + std::to_string(x.x) + ", " + std::to_string(x.y) + ", " + std::to_string(x.z) + ")";
            else if constexpr (std::is_same_v<X, glm::vec2>)
                return "vec2 (" + std::to_string(x.x) + ", " + std::to_string(x.y) + ")";
            else return "any";
        },
        mV);
}

}  // namespace engine
