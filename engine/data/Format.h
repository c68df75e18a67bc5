#pragma once
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Decimal;

/// One argument of Format. It borrows texts and decimals: keep it for the call only.
class FormatArg {
public:
    enum class Type { Int32, UInt32, Int64, UInt64, Float, Double, Decimal, String, Bool };

    FormatArg(bool v) : mType(Type::Bool) { mU = v ? 1 : 0; }
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v)
    {
        if constexpr (std::is_signed_v<T>) {
            mType = sizeof(T) <= 4 ? Type::Int32 : Type::Int64;
            mI = v;
        } else {
            mType = sizeof(T) <= 4 ? Type::UInt32 : Type::UInt64;
            mU = v;
        }
    }
    /// Enums format as their number.
    template <class E>
    requires std::is_enum_v<E> FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
    FormatArg(float v) : mType(Type::Float) { mF = v; }
    FormatArg(double v) : mType(Type::Double) { mD = v; }
    FormatArg(const Decimal& v) : mType(Type::Decimal) { mDec = &v; }
    FormatArg(std::string_view v) : mType(Type::String), mS(v) {}
    FormatArg(const std::string& v) : mType(Type::String), mS(v) {}
    FormatArg(const char* v) : mType(Type::String), mS(v ? v : "") {}
    FormatArg(char c) = delete;  // ambiguous: a number or a one-letter text? Pass std::string(1, c).

    /// The argument's text for a format item's format part ("" = default text).
    std::string ToText(std::string_view format) const;

private:
    Type mType;
    union {
        int64_t mI;
        uint64_t mU;
        float mF;
        double mD;
        const Decimal* mDec;
    };
    std::string_view mS;
};

/// Composite formatting like "{0}/{1}", "{0:D2}", "{0,6}", "{0,-6:N0}", "x{0}"; "{{" and "}}"
/// give braces. A malformed item, or one whose index has no argument, is copied unchanged into
/// the result; a lone "{" or "}" is copied too. Never fails.
std::string FormatList(std::string_view format, std::span<const FormatArg> args);

/// Composite formatting with any number of arguments.
template <class... A>
std::string Format(std::string_view format, const A&... args)
{
    if constexpr (sizeof...(A) == 0) {
        return FormatList(format, {});
    } else {
        const FormatArg list[] = {FormatArg(args)...};
        return FormatList(format, std::span<const FormatArg>(list, sizeof...(A)));
    }
}

}  // namespace engine
