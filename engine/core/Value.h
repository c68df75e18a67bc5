#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/data/Decimal.h"

namespace engine {

/// A loosely typed value of an event or message argument list.
/// Enums are stored as int32; texts (also from const char*) as std::string; scene objects as
/// Ref<Object>; anything else (pointer event data...) in std::any.
class Value {
public:
    using Callback = std::function<void()>;
    using Storage = std::variant<std::monostate, bool, int32_t, uint32_t, int64_t, uint64_t, float, double, Decimal,
                                 std::string, Ref<Object>, Callback, glm::vec3, glm::vec2, std::any>;

    Value() = default;
    Value(bool v) : mV(v) {}
    Value(int32_t v) : mV(v) {}
    Value(uint32_t v) : mV(v) {}
    Value(int64_t v) : mV(v) {}
    Value(uint64_t v) : mV(v) {}
    Value(long long v) : mV(static_cast<int64_t>(v)) {}
    Value(unsigned long long v) : mV(static_cast<uint64_t>(v)) {}
    Value(float v) : mV(v) {}
    Value(double v) : mV(v) {}
    Value(const Decimal& v) : mV(v) {}
    Value(std::string v) : mV(std::move(v)) {}
    Value(const char* v) : mV(std::string(v ? v : "")) {}
    Value(std::string_view v) : mV(std::string(v)) {}
    Value(Ref<Object> v) : mV(v) {}
    Value(Callback v) : mV(std::move(v)) {}
    Value(const glm::vec3& v) : mV(v) {}
    Value(const glm::vec2& v) : mV(v) {}
    /// A scene object pointer becomes a Ref (nullptr gives an empty Ref).
    template <class T>
    requires std::is_base_of_v<Object, T> Value(T* obj) : mV(Ref<Object>(static_cast<Object*>(obj))) {}
    template <class T>
    requires std::is_base_of_v<Object, T> Value(const Ref<T>& r) : mV(Ref<Object>(r)) {}
    /// Enumeration values are carried as int32.
    template <class E>
    requires std::is_enum_v<E> Value(E e) : mV(static_cast<int32_t>(e)) {}
    /// Anything else goes in std::any (use MakeAny to be explicit).
    static Value MakeAny(std::any a)
    {
        Value v;
        v.mV = std::move(a);
        return v;
    }

    const Storage& storage() const { return mV; }
    bool isNull() const { return std::holds_alternative<std::monostate>(mV); }
    template <class T>
    bool is() const
    {
        return std::holds_alternative<T>(mV);
    }
    /// True for bool, the integer kinds, float and double.
    bool isNumber() const;

    // Tolerant reads: a wrong kind gives def. Numbers convert among the integer and floating
    // kinds (and into Decimal); Decimal converts to nothing else.
    bool AsBool(bool def = false) const;
    int32_t AsInt(int32_t def = 0) const;
    uint32_t AsUInt(uint32_t def = 0) const;
    int64_t AsInt64(int64_t def = 0) const;
    uint64_t AsUInt64(uint64_t def = 0) const;
    float AsFloat(float def = 0.0f) const;
    double AsDouble(double def = 0.0) const;
    Decimal AsDecimal(const Decimal& def = Decimal()) const;
    /// The text, or def for other kinds (no number formatting).
    std::string AsString(const std::string& def = {}) const;
    Object* AsObject() const;
    template <class T>
    T* AsObject() const
    {
        return dynamic_cast<T*>(AsObject());
    }
    Callback AsCallback() const;
    glm::vec3 AsVec3(const glm::vec3& def = glm::vec3(0.0f)) const;
    /// Pointer to the value inside std::any when it holds a T, else nullptr.
    template <class T>
    const T* AsAny() const
    {
        if (auto* a = std::get_if<std::any>(&mV)) return std::any_cast<T>(a);
        return nullptr;
    }
    /// A short description for logs ("int 5", "string \"a\"").
    std::string DebugText() const;

private:
    Storage mV;
};

using Args = std::vector<Value>;

// Tolerant accessors on argument lists: a missing position or a wrong kind gives def.
inline const Value* ArgAt(const Args& a, size_t i)
{
    return i < a.size() ? &a[i] : nullptr;
}
inline bool ArgBool(const Args& a, size_t i, bool def = false)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsBool(def) : def;
}
inline int32_t ArgInt(const Args& a, size_t i, int32_t def = 0)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsInt(def) : def;
}
inline uint32_t ArgUInt(const Args& a, size_t i, uint32_t def = 0)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsUInt(def) : def;
}
inline int64_t ArgInt64(const Args& a, size_t i, int64_t def = 0)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsInt64(def) : def;
}
inline uint64_t ArgUInt64(const Args& a, size_t i, uint64_t def = 0)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsUInt64(def) : def;
}
inline float ArgFloat(const Args& a, size_t i, float def = 0.0f)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsFloat(def) : def;
}
inline double ArgDouble(const Args& a, size_t i, double def = 0.0)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsDouble(def) : def;
}
inline Decimal ArgDecimal(const Args& a, size_t i, const Decimal& def = Decimal())
{
    auto* v = ArgAt(a, i);
    return v ? v->AsDecimal(def) : def;
}
inline std::string ArgString(const Args& a, size_t i, const std::string& def = {})
{
    auto* v = ArgAt(a, i);
    return v ? v->AsString(def) : def;
}
inline Value::Callback ArgCallback(const Args& a, size_t i)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsCallback() : Value::Callback{};
}
inline glm::vec3 ArgVec3(const Args& a, size_t i, const glm::vec3& def = glm::vec3(0.0f))
{
    auto* v = ArgAt(a, i);
    return v ? v->AsVec3(def) : def;
}
template <class T = Object>
T* ArgObject(const Args& a, size_t i)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsObject<T>() : nullptr;
}
template <class E>
requires std::is_enum_v<E> E ArgEnum(const Args& a, size_t i, E def)
{
    auto* v = ArgAt(a, i);
    return v ? static_cast<E>(v->AsInt(static_cast<int32_t>(def))) : def;
}
template <class T>
const T* ArgAny(const Args& a, size_t i)
{
    auto* v = ArgAt(a, i);
    return v ? v->AsAny<T>() : nullptr;
}

}  // namespace engine
