/*
 * Builds the TypeInfo of one component type and stores it in the TypeRegistry. The constructor
 * adds the entry at once, and the chained calls then edit that stored entry through mInfo, so each
 * takes effect immediately and no closing call is needed. Fields become read and write closures
 * over FieldTraits, and methods become invokers that turn a loose argument list into the C++
 * parameter. The closures downcast without a check, so callers must pass an object that really is
 * a T.
 */
#pragma once
// Registration builder. Include from registration sources only (pulls in json.hpp):
//   Reflect<Gun>("Gun").Base<Behaviour>().Field("speed", &Gun::speed).Method("OnHit", &Gun::OnHit);
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/reflect/FieldTraits.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

template <class T>
class Reflect {
public:
    explicit Reflect(std::string name)
    {
        static_assert(std::is_base_of_v<Component, T>, "only components are registered");
        TypeInfo info;
        info.name = std::move(name);
        info.type = std::type_index(typeid(T));
        // Abstract types and types without a default constructor get no factory, since
        // AddComponent<T> could not create them. The constexpr test keeps that call from being
        // compiled for them.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.factory = [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
        info.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        // kHooks is optional: a type that doesn't declare it keeps the default hooks of TypeInfo.
        if constexpr (requires { T::kHooks; }) info.hooks = T::kHooks;
        mInfo = &TypeRegistry::Add(std::move(info));
    }

    /// The registered base type (fields and methods are inherited through it).
    template <class B>
    Reflect& Base()
    {
        static_assert(std::is_base_of_v<B, T>);
        // Only the type index is stored, so this call does not need B to be registered already.
        mInfo->baseType = std::type_index(typeid(B));
        return *this;
    }

    /// A serialized data member.
    template <class C, class M>
    Reflect& Field(std::string name, M C::*member)
    {
        // C can be a base of T, because a pointer to an inherited member has the base as its class
        // type.
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.read = [member](Object* obj, const Json& j, FieldContext& ctx) {
            return FieldTraits<M>::Read(static_cast<T*>(obj)->*member, j, ctx);
        };
        f.write = [member](const Object* obj, FieldContext& ctx) {
            return FieldTraits<M>::Write(static_cast<const T*>(obj)->*member, ctx);
        };
        mInfo->fields.push_back(std::move(f));
        return *this;
    }

    /// A serialized value behind a getter and a setter.
    template <class V, class Getter, class Setter>
    Reflect& Property(std::string name, Getter get, Setter set)
    {
        FieldInfo f;
        f.name = std::move(name);
        f.read = [set](Object* obj, const Json& j, FieldContext& ctx) {
            // The value is read into a local first, so the setter does not run when the JSON is
            // bad.
            V v{};
            if (!FieldTraits<V>::Read(v, j, ctx)) return false;
            set(*static_cast<T*>(obj), std::move(v));
            return true;
        };
        f.write = [get](const Object* obj, FieldContext& ctx) {
            return FieldTraits<V>::Write(static_cast<V>(get(*static_cast<const T*>(obj))), ctx);
        };
        mInfo->fields.push_back(std::move(f));
        return *this;
    }

    /// A method callable by name. Supported forms: void(), void(const Args&), void(bool),
    /// void(int), void(float), void(std::string) / void(const std::string&), void(Object*)
    /// (or a pointer to any Object type); the first argument is taken from args[0] tolerantly.
    template <class C, class Fn>
    requires std::is_member_function_pointer_v<Fn C::*> Reflect& Method(std::string name, Fn C::*method)
    {
        static_assert(std::is_base_of_v<C, T>);
        MethodInfo m;
        m.name = std::move(name);
        m.invoke = MakeInvoker<C>(method);
        mInfo->methods.push_back(std::move(m));
        return *this;
    }

    /// A method given as a callable taking (T&, const Args&).
    template <class Fn>
    Reflect& MethodFn(std::string name, Fn fn)
    {
        MethodInfo m;
        m.name = std::move(name);
        m.invoke = [fn](Component* c, const Args& a) { fn(*static_cast<T*>(c), a); };
        mInfo->methods.push_back(std::move(m));
        return *this;
    }

    /// No factory: the type cannot be added by name (abstract in spirit, or the Transform).
    Reflect& NoFactory()
    {
        mInfo->factory = nullptr;
        return *this;
    }

    const TypeInfo& info() const { return *mInfo; }

private:
    // Captures the method pointer by value; Call then deduces its signature when the invoker is
    // compiled, so an unsupported parameter type is a compile error and not a failed call.
    template <class C, class Fn>
    static std::function<void(Component*, const Args&)> MakeInvoker(Fn C::*method)
    {
        return [method](Component* c, const Args& a) { Call<C>(static_cast<T*>(c), method, a); };
    }

    // Const and non-const member functions are distinct pointer types, so each needs its own
    // overload to match.
    template <class C, class R, class... P>
    static void Call(T* t, R (C::*m)(P...), const Args& a)
    {
        CallWith<C>(t, m, a);
    }
    template <class C, class R, class... P>
    static void Call(T* t, R (C::*m)(P...) const, const Args& a)
    {
        CallWith<C>(t, m, a);
    }

    template <class C, class M>
    static void CallWith(T* t, M m, const Args& a)
    {
        C* self = static_cast<C*>(t);
        // Order matters: methods without parameters come first, then those taking the whole Args.
        // A parameter that would also accept an int is not treated as Args and goes to CallOne,
        // which converts the first argument alone.
        if constexpr (std::is_invocable_v<M, C*>) {
            (self->*m)();
        } else if constexpr (std::is_invocable_v<M, C*, const Args&> && !std::is_invocable_v<M, C*, int>) {
            (self->*m)(a);
        } else {
            CallOne(self, m, a);
        }
    }

    template <class C, class R, class P>
    static void CallOne(C* self, R (C::*m)(P), const Args& a)
    {
        (self->*m)(Convert<P>(a));
    }
    template <class C, class R, class P>
    static void CallOne(C* self, R (C::*m)(P) const, const Args& a)
    {
        (self->*m)(Convert<P>(a));
    }

    // Decay makes const std::string& yield a std::string by value; that temporary lives until the
    // method returns, so a method must not keep a reference to it.
    template <class P>
    static std::decay_t<P> Convert(const Args& a)
    {
        using D = std::decay_t<P>;
        // Only the first argument is used, and further ones are ignored. Enums go through ArgInt,
        // and an empty list gives a Value parameter a default Value.
        if constexpr (std::is_same_v<D, bool>) return ArgBool(a, 0);
        else if constexpr (std::is_same_v<D, int32_t>) return ArgInt(a, 0);
        else if constexpr (std::is_same_v<D, uint32_t>) return ArgUInt(a, 0);
        else if constexpr (std::is_same_v<D, int64_t>) return ArgInt64(a, 0);
        else if constexpr (std::is_same_v<D, uint64_t>) return ArgUInt64(a, 0);
        else if constexpr (std::is_same_v<D, float>) return ArgFloat(a, 0);
        else if constexpr (std::is_same_v<D, double>) return ArgDouble(a, 0);
        else if constexpr (std::is_same_v<D, std::string>) return ArgString(a, 0);
        else if constexpr (std::is_enum_v<D>) return static_cast<D>(ArgInt(a, 0));
        else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>)
            return ArgObject<std::remove_cv_t<std::remove_pointer_t<D>>>(a, 0);
        else if constexpr (std::is_same_v<D, Value>) return a.empty() ? Value() : a[0];
        else static_assert(sizeof(D) == 0, "unsupported method parameter type");
    }

    // Points at the entry returned by the registry and is not owned by the builder.
    TypeInfo* mInfo;
};

}  // namespace engine
