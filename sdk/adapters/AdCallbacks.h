#pragma once

#include "sdk/VideoTypes.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

/// A result text of an ad adapter ("success" or anything else).
using AdTextCallback = std::function<void(const std::string&)>;
/// A result of an adapter that answers with a VideoResult.
using AdResultCallback = std::function<void(VideoResult)>;
/// The number that belongs to an outcome (a waiting time).
using AdParamCallback = std::function<void(int)>;

/// What the placeholder adapters answer their text callbacks: "error", or the text a test set.
class PlaceholderAnswer {
public:
    static const std::string& Text() { return Override().empty() ? Default() : Override(); }
    /// Replaces the answer ("" back to "error").
    static void Set(std::string text) { Override() = std::move(text); }
    /// Invokes cb with the answer when given.
    static void Answer(const AdTextCallback& cb)
    {
        if (cb) cb(Text());
    }

private:
    static const std::string& Default()
    {
        static const std::string text = "error";
        return text;
    }
    static std::string& Override()
    {
        static std::string text;
        return text;
    }
};

/// The one-slot item of the single-item placeholder adapters.
struct AdItem {
    int64_t LoadBeginTime = 0;
    bool IsLoading = false;
    bool IsLoaded = false;
    AdTextCallback LoadCallback;
    AdTextCallback PlayCallback;
};

/// One slot of the per-slot placeholder adapters.
struct AdSlotItem {
    int Id = 0;
    std::string SlotId;
    bool IsLoading = false;
    bool IsLoaded = false;
    int64_t LoadBeginTime = 0;
    AdTextCallback LoadCallback;
    AdTextCallback PlayCallback;
};
