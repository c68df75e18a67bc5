#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;

/// Slot index + generation of a live (or once-live) Object; index 0 is never used.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;

    explicit operator bool() const { return index != 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
};

/// One slot of the registry.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};

/// Process-wide slot table holding every live Object. A slot's generation is bumped when its
/// object dies, so stale handles resolve to nullptr. Main thread only.
class ObjectRegistry {
public:
    /// The live object a handle names, or nullptr once it was destroyed.
    static Object* Resolve(Handle h)
    {
        if (h.index == 0 || h.index >= sSlots.size()) return nullptr;
        const Slot& s = sSlots[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }
    /// Number of live objects.
    static size_t liveCount() { return sLive; }

private:
    friend class Object;
    using Slot = ObjectSlot;
    static Handle Register(Object* obj);
    static void Release(Handle h);

    inline static std::vector<ObjectSlot> sSlots{ObjectSlot{}};
    inline static std::vector<uint32_t> sFree;
    inline static size_t sLive = 0;
};

}  // namespace engine
