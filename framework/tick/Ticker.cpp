/*
 * Keeps a list of callbacks and runs them in the order they were added. BeginTick and EndTick only
 * queue their change; Tick applies both queues and then walks the list. Callbacks can therefore
 * begin or end items while the walk is under way without disturbing it.
 */
#include "framework/tick/Ticker.h"

#include <algorithm>

namespace Tessel::GameTick {

void Ticker::TickItem::Tick(float deltaTime) const
{
    switch (Type) {
    case TickFuncType::Param0:
        if (Func0) {
            Func0();
        }
        break;
    case TickFuncType::Param1:
        if (Func1) {
            Func1(deltaTime);
        }
        break;
    case TickFuncType::ParamN:
        if (FuncN) {
            engine::Args args;
            // The fixed value goes first, so the frame time is at index 1 with it and at index 0
            // without.
            if (FixedParam) {
                args.push_back(*FixedParam);
            }
            args.emplace_back(deltaTime);
            FuncN(args);
        }
        break;
    }
}

Ticker::TickId Ticker::Add(TickItem item)
{
    // Ids count up from 1 and are not reused, so a late EndTick cannot hit a newer item.
    item.Id = mNextId++;
    TickId id = item.Id;
    mToAdd.push_back(std::move(item));
    return id;
}

Ticker::TickId Ticker::BeginTick(TickFunc0 func)
{
    TickItem item;
    item.Type = TickFuncType::Param0;
    item.Func0 = std::move(func);
    return Add(std::move(item));
}

Ticker::TickId Ticker::BeginTick(TickFunc1 func)
{
    TickItem item;
    item.Type = TickFuncType::Param1;
    item.Func1 = std::move(func);
    return Add(std::move(item));
}

Ticker::TickId Ticker::BeginTick(TickFuncN func, std::optional<engine::Value> fixedParam)
{
    TickItem item;
    item.Type = TickFuncType::ParamN;
    item.FuncN = std::move(func);
    item.FixedParam = std::move(fixedParam);
    return Add(std::move(item));
}

void Ticker::EndTick(TickId id)
{
    // Takes effect at the next Tick: an item ended by an earlier callback in the same pass still
    // runs once more. An unknown id is dropped without effect.
    mToDel.push_back(id);
}

void Ticker::Tick(float deltaTime)
{
    // Joining comes before removal, so an item begun and ended between two ticks is found in mList
    // and removed before it runs.
    if (!mToAdd.empty()) {
        for (auto& item : mToAdd) {
            mList.push_back(std::move(item));
        }
        mToAdd.clear();
    }
    if (!mToDel.empty()) {
        auto ended = [this](const TickItem& item) {
            return std::find(mToDel.begin(), mToDel.end(), item.Id) != mToDel.end();
        };
        mList.erase(std::remove_if(mList.begin(), mList.end(), ended), mList.end());
        // An item ended before it joined never runs.
        mToAdd.erase(std::remove_if(mToAdd.begin(), mToAdd.end(), ended), mToAdd.end());
        mToDel.clear();
    }
    // By index: a callback may add items (they wait in mToAdd), so mList does not change here.
    for (size_t i = 0; i < mList.size(); ++i) {
        mList[i].Tick(deltaTime);
    }
}

// mNextId is kept, so ids handed out earlier do not match items added afterwards.
void Ticker::Clear()
{
    mList.clear();
    mToAdd.clear();
    mToDel.clear();
}

}  // namespace Tessel::GameTick
