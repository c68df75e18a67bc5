#pragma once

#include "engine/core/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Tessel::GameTick {

using TickFunc0 = std::function<void()>;
using TickFunc1 = std::function<void(float)>;
using TickFuncN = std::function<void(const engine::Args&)>;

enum class TickFuncType { Param0 = 0, Param1 = 1, ParamN = 2 };

/// A list of callbacks run once per frame with the frame time.
class Ticker {
public:
    /// Identity of a tick item, used to end it (std::function has none of its own).
    using TickId = uint64_t;

    struct TickItem {
        TickFuncType Type = TickFuncType::Param0;
        TickFunc0 Func0;
        TickFunc1 Func1;
        TickFuncN FuncN;
        std::optional<engine::Value> FixedParam;
        TickId Id = 0;

        /// Runs the callback of its kind; an item without one does nothing.
        void Tick(float deltaTime) const;
    };

    /// Adds a no-argument callback; it first runs at the next Tick.
    TickId BeginTick(TickFunc0 func);
    /// Adds a callback that receives the frame time.
    TickId BeginTick(TickFunc1 func);
    /// Adds a callback that receives [fixedParam, frame time] (or [frame time] without one).
    TickId BeginTick(TickFuncN func, std::optional<engine::Value> fixedParam = std::nullopt);
    /// Removes the item at the start of the next Tick.
    void EndTick(TickId id);

    /// Joins waiting items, drops ended ones, then runs every item in order.
    void Tick(float deltaTime);

    /// Running items (after the last Tick's join).
    int Count() const { return static_cast<int>(mList.size()); }
    /// Forgets every item (tests).
    void Clear();

private:
    TickId Add(TickItem item);

    std::vector<TickItem> mList;
    std::vector<TickItem> mToAdd;
    std::vector<TickId> mToDel;
    TickId mNextId = 1;
};

}  // namespace Tessel::GameTick
