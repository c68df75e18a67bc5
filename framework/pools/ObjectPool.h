#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace pool_detail {
/// Writes to the platform log (pools bypass the levelled game log).
void PlatformError(const std::string& line);
void PlatformWarning(const std::string& line);
std::string FullTypeName(const std::type_info& type);
}  // namespace pool_detail

/// Type-erased base so the pool manager can keep typed pools by name.
class ObjectPoolBase {
public:
    virtual ~ObjectPoolBase() = default;
};

/// A pool of pre-made T objects; it owns them, callers borrow them through Get and Release.
template <class T>
class ObjectPool : public ObjectPoolBase {
public:
    using Action = std::function<void(T*)>;

    /// Makes `total` objects; each goes in through Release, so actionOnRelease runs for each.
    ObjectPool(Action actionOnGet, Action actionOnRelease, int total)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease))
    {
        for (int i = 0; i < total; ++i) {
            Release(Create());
        }
    }

    /// Objects made so far.
    int countAll() const { return static_cast<int>(mOwned.size()); }
    /// Objects handed out.
    int countActive() const { return countAll() - countInactive(); }
    /// Idle objects.
    int countInactive() const { return static_cast<int>(m_Stack.size()); }

    /// An idle object (last released first), after actionOnGet. Empty pool: an error line and
    /// nullptr, unless the pool grows, in which case a new object is made.
    T* Get()
    {
        T* obj = nullptr;
        if (m_Stack.empty()) {
            if (!mGrowWhenEmpty) {
                pool_detail::PlatformError("The Pool is Empty.Can't Get. " + pool_detail::FullTypeName(typeid(T)));
                return nullptr;
            }
            obj = Create();
        } else {
            obj = m_Stack.back();
            m_Stack.pop_back();
        }
        if (m_ActionOnGet) {
            m_ActionOnGet(obj);
        }
        return obj;
    }

    /// Returns an object; one that is already idle, or not made by this pool, is refused with
    /// an error line (taking it twice would hand the same object to two users).
    bool Release(T* obj)
    {
        if (!obj) {
            return false;
        }
        if (std::find(m_Stack.begin(), m_Stack.end(), obj) != m_Stack.end()) {
            pool_detail::PlatformError("Internal error. Trying to destroy object that is already released to pool.");
            return false;
        }
        if (!Owns(obj)) {
            pool_detail::PlatformError("Trying to release an object that does not belong to the pool: " +
                                       pool_detail::FullTypeName(typeid(T)));
            return false;
        }
        if (m_ActionOnRelease) {
            m_ActionOnRelease(obj);
        }
        m_Stack.push_back(obj);
        return true;
    }

    /// When set, Get on an empty pool makes a new object instead of failing.
    void SetGrowWhenEmpty(bool grow) { mGrowWhenEmpty = grow; }

    /// True when the object was made by this pool.
    bool Owns(const T* obj) const
    {
        return std::any_of(mOwned.begin(), mOwned.end(), [obj](const std::unique_ptr<T>& p) { return p.get() == obj; });
    }

private:
    T* Create()
    {
        mOwned.push_back(std::make_unique<T>());
        return mOwned.back().get();
    }

    std::vector<T*> m_Stack;
    std::vector<std::unique_ptr<T>> mOwned;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
    bool mGrowWhenEmpty = false;
};
