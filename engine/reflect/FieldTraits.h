/*
 * Converts field values to and from JSON through one FieldTraits specialisation per kind of type,
 * chosen at compile time. Read returns true on success; on failure the readers here report through
 * the FieldContext, return false and leave the field as it was. Lists recurse into the traits of
 * their element type, so a list of references or assets works with the same context. That context
 * turns ids into objects, objects into ids and paths into assets, which is why it is passed down
 * even where a type has no use for it.
 */
#pragma once
// JSON reading and writing of serialized field types. Heavy (includes json.hpp): include only
// from registration sources. Other modules add specialisations for their own types:
//   template <> struct FieldTraits<Color> { static bool Read(Color&, const Json&, FieldContext&);
//                                           static Json Write(const Color&, FieldContext&); };
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/reflect/EnumRegistry.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

template <class T>
struct FieldTraits;  // no default: unsupported field types fail to compile

template <>
struct FieldTraits<bool> {
    // An integer counts as true unless it is 0, so 0/1 flags can be read; floats and strings are
    // refused.
    static bool Read(bool& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_boolean()) {
            out = j.get<bool>();
            return true;
        }
        if (j.is_number_integer()) {
            out = j.get<int64_t>() != 0;
            return true;
        }
        ctx.ReportError("expected a boolean");
        return false;
    }
    static Json Write(const bool& v, FieldContext&) { return Json(v); }
};

// Covers the integer types except bool, whose own specialisation above has different rules. Values
// are compared with the limits of T before being narrowed, so 300 for an int8_t is reported
// instead of wrapping to 44.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct FieldTraits<T> {
    static bool Read(T& out, const Json& j, FieldContext& ctx)
    {
        // is_number_integer is also true for unsigned values, so this test has to come first.
        // Otherwise a value above the int64_t maximum would be fetched as a signed number and turn
        // negative.
        if (j.is_number_unsigned()) {
            auto v = j.get<uint64_t>();
            if (v <= static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                out = static_cast<T>(v);
                return true;
            }
        } else if (j.is_number_integer()) {
            auto v = j.get<int64_t>();
            // The signed limits are compared only for signed T. For unsigned T the sign is checked
            // before the cast to uint64_t, because -1 would otherwise become a huge positive
            // number.
            if constexpr (std::is_signed_v<T>) {
                if (v >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
                    v <= static_cast<int64_t>(std::numeric_limits<T>::max())) {
                    out = static_cast<T>(v);
                    return true;
                }
            } else if (v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                out = static_cast<T>(v);
                return true;
            }
        } else if (j.is_number_float()) {
            double d = j.get<double>();
            if (d == static_cast<double>(static_cast<int64_t>(d)) &&
                d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d <= static_cast<double>(std::numeric_limits<T>::max())) {
                out = static_cast<T>(d);
                return true;
            }
        } else if (j.is_boolean()) {
            out = j.get<bool>() ? 1 : 0;
            return true;
        }
        ctx.ReportError("expected an integer in range");
        return false;
    }
    static Json Write(const T& v, FieldContext&) { return Json(v); }
};

template <class T>
requires std::is_floating_point_v<T>
struct FieldTraits<T> {
    static bool Read(T& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_number()) {
            // Integers are accepted as well, so 2 reads as 2.0. Going through double keeps the
            // full precision of a double field; a float field is rounded here.
            out = static_cast<T>(j.get<double>());
            return true;
        }
        ctx.ReportError("expected a number");
        return false;
    }
    static Json Write(const T& v, FieldContext&) { return Json(v); }
};

template <>
struct FieldTraits<std::string> {
    static bool Read(std::string& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_string()) {
            out = j.get<std::string>();
            return true;
        }
        // null reads as the empty string, not as an error.
        if (j.is_null()) {
            out.clear();
            return true;
        }
        ctx.ReportError("expected a string");
        return false;
    }
    static Json Write(const std::string& v, FieldContext&) { return Json(v); }
};

/// Enums: the registered member name (a number is accepted too, and written when unnamed).
template <class E>
requires std::is_enum_v<E>
struct FieldTraits<E> {
    static bool Read(E& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_string()) {
            // EnumFromString also parses digits, so the text "3" is accepted just like the number
            // 3.
            if (EnumFromString(j.get<std::string>(), out)) return true;
            ctx.ReportError("unknown enum member \"" + j.get<std::string>() + "\"");
            return false;
        }
        if (j.is_number_integer()) {
            // The number is not compared with the registered members. Unnamed values therefore
            // survive a round trip, since Write emits them as numbers.
            out = static_cast<E>(j.get<int64_t>());
            return true;
        }
        ctx.ReportError("expected an enum member name");
        return false;
    }
    static Json Write(const E& v, FieldContext&)
    {
        if (auto* n = EnumRegistry::NameOf(std::type_index(typeid(E)), static_cast<int64_t>(v))) return Json(*n);
        return Json(static_cast<int64_t>(v));
    }
};

namespace detail {
/// Reads n floats from [a, b, ...] or {"x":, "y":, "z":, "w":}.
bool ReadFloats(const Json& j, float* out, int n, FieldContext& ctx);
// Gives the array form, also for values that were read from an object with x/y/z/w keys.
Json WriteFloats(const float* v, int n);
}  // namespace detail

/// Vectors: [x, y(, z(, w))] (objects with x/y/z/w keys are read too).
template <int N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static bool Read(V& out, const Json& j, FieldContext& ctx)
    {
        // ReadFloats may fail halfway, so it fills this scratch array and out is assigned only
        // after the whole read has succeeded.
        float f[N];
        if (!detail::ReadFloats(j, f, N, ctx)) return false;
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
    static Json Write(const V& v, FieldContext&)
    {
        float f[N];
        for (int i = 0; i < N; ++i) f[i] = v[i];
        return detail::WriteFloats(f, N);
    }
};

/// Quaternions: [x, y, z, w].
template <>
struct FieldTraits<glm::quat> {
    static bool Read(glm::quat& out, const Json& j, FieldContext& ctx)
    {
        float f[4];
        if (!detail::ReadFloats(j, f, 4, ctx)) return false;
        // This constructor takes w first, whereas the JSON order puts it last: [0, 0, 0, 1] has
        // f[3] = 1 as w and gives the identity rotation.
        out = glm::quat(f[3], f[0], f[1], f[2]);
        return true;
    }
    static Json Write(const glm::quat& q, FieldContext&)
    {
        float f[4] = {q.x, q.y, q.z, q.w};
        return detail::WriteFloats(f, 4);
    }
};

/// Object references as file-local ids (see FieldContext).
template <class T>
struct FieldTraits<Ref<T>> {
    static bool Read(Ref<T>& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_null()) {
            out = Ref<T>();
            return true;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_number_integer()) {
            ctx.ReportError("expected {\"ref\": id}");
            return false;
        }
        // The id names a GameObject, even when the field refers to a component; the component is
        // then looked up on that object below.
        GameObject* go = ctx.ResolveObject(j["ref"].get<int64_t>());
        if (!go) {
            ctx.ReportError("unresolved reference " + j["ref"].dump());
            return false;
        }
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
            out = Ref<T>(go);
            return true;
        } else {
            T* found = nullptr;
            // A stored component name picks the component by its registered type, and the
            // dynamic_cast turns one that is no T into null, reported below. Without a name, the
            // object's component of type T is taken.
            if (auto it = j.find("component"); it != j.end() && it->is_string()) {
                auto* c = go->GetComponent(it->template get<std::string>());
                found = dynamic_cast<T*>(c);
            } else {
                found = go->GetComponent<T>();
            }
            if (!found) {
                ctx.ReportError("object " + j["ref"].dump() + " has no such component");
                return false;
            }
            out = Ref<T>(found);
            return true;
        }
    }
    static Json Write(const Ref<T>& r, FieldContext& ctx)
    {
        T* t = r.Get();
        if (!t) return Json(nullptr);
        if constexpr (std::is_same_v<T, GameObject>) {
            int64_t id = ctx.IdOf(t);
            // A negative id means the context has none for this object, so the reference is saved
            // as null.
            return id < 0 ? Json(nullptr) : Json{{"ref", id}};
        } else {
            if (auto* go = dynamic_cast<GameObject*>(static_cast<Object*>(t))) {
                int64_t id = ctx.IdOf(go);
                return id < 0 ? Json(nullptr) : Json{{"ref", id}};
            }
            auto* c = dynamic_cast<Component*>(static_cast<Object*>(t));
            if (!c) return Json(nullptr);
            int64_t id = ctx.IdOf(c->gameObject());
            if (id < 0) return Json(nullptr);
            Json out{{"ref", id}};
            // The component's own type name is saved, not that of T. A Ref to a base class can
            // then ask for the derived component again when it is read, instead of whichever T the
            // object yields.
            if (const TypeInfo* ti = c->typeInfo()) out["component"] = ti->name;
            return out;
        }
    }
};

/// Assets as {"asset": "path"}.
template <class A>
requires std::is_base_of_v<Asset, A>
struct FieldTraits<std::shared_ptr<A>> {
    static bool Read(std::shared_ptr<A>& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        std::string path;
        // A bare path string is accepted besides the object form that Write produces.
        if (j.is_string()) path = j.get<std::string>();
        else if (j.is_object() && j.contains("asset") && j["asset"].is_string()) path = j["asset"].get<std::string>();
        else {
            ctx.ReportError("expected {\"asset\": path}");
            return false;
        }
        // The cast gives null both when nothing was loaded and when the asset is of another type,
        // so either case is reported as missing and the old asset stays in place.
        auto a = std::dynamic_pointer_cast<A>(ctx.LoadAsset(path, std::type_index(typeid(A))));
        if (!a) {
            ctx.ReportError("missing asset \"" + path + "\"");
            return false;
        }
        out = std::move(a);
        return true;
    }
    static Json Write(const std::shared_ptr<A>& a, FieldContext&)
    {
        if (!a) return Json(nullptr);
        return Json{{"asset", a->path()}};
    }
};

/// Lists: JSON arrays; a bad element fails the whole read (the field keeps its old value).
template <class T, class Alloc>
struct FieldTraits<std::vector<T, Alloc>> {
    static bool Read(std::vector<T, Alloc>& out, const Json& j, FieldContext& ctx)
    {
        if (j.is_null()) {
            out.clear();
            return true;
        }
        if (!j.is_array()) {
            ctx.ReportError("expected an array");
            return false;
        }
        // Elements are collected aside and moved in at the end. For a list of int, [1, "a", 3]
        // fails at the second element and out still holds its former contents.
        std::vector<T, Alloc> tmp;
        tmp.reserve(j.size());
        for (const auto& e : j) {
            // Each element starts value-initialised, so nothing carries over from the previous
            // element or from the old list.
            T v{};
            if (!FieldTraits<T>::Read(v, e, ctx)) return false;
            tmp.push_back(std::move(v));
        }
        out = std::move(tmp);
        return true;
    }
    static Json Write(const std::vector<T, Alloc>& v, FieldContext& ctx)
    {
        Json arr = Json::array();
        for (const auto& e : v) arr.push_back(FieldTraits<T>::Write(e, ctx));
        return arr;
    }
};

}  // namespace engine
