#pragma once

#include "engine/bridge/JavaObject.h"
#include "engine/data/DateTime.h"

#include <cstdint>
#include <string>

/// The gateway to the phone side: version, device id, data folder, local notifications and the
/// Back key. Everything but the device id and the data folder goes through the bridge class
/// "com.corlith.lumo.tools.NativeUtil". Calls before Init reach nothing (a warning is logged).
class NativeUtil {
public:
    static constexpr const char* kClassName = "com.corlith.lumo.tools.NativeUtil";

    /// Makes the platform object (no constructor arguments).
    static void Init();
    /// The dotted app version ("1.2.3").
    static std::string GetVersion();
    /// The device id, read from the platform once and then cached.
    static std::string GetDeviceId();
    /// The device id from the platform, uncached.
    static std::string InnerGetDeviceId();
    /// The folder of the save files.
    static std::string GetDataPath();
    /// Schedules notification `id` at a local wall-clock time.
    static void AddNotify(int id, const std::string& title, const std::string& content, engine::DateTime fireTime);
    /// Cancels notification `id`.
    static void RemoveNotify(int id);
    /// Cancels every notification.
    static void ClearNotify();
    /// Notification changes made between these two reach the platform's list at once (one write
    /// of the list instead of one per change).
    static void BeginNotifyBatch();
    static void EndNotifyBatch();
    /// Hands a Back-key press to the phone side.
    static void Escape();
    /// Advertising ids: always "" here.
    static std::string GetIDFA() { return ""; }
    static std::string GetGAID() { return ""; }
    /// Does nothing.
    static void ShowStoreReview() {}

    /// Milliseconds from 1970-01-01 00:00 to the fire time on the same wall clock (no zone
    /// conversion), rounded to the nearest, ties to even.
    static int64_t FireTimeMs(engine::DateTime fireTime);

    /// Forgets the platform object and the cached device id (tests).
    static void ResetForTests();

private:
    static engine::JavaObject mCallerObj;
    static std::string mDeviceId;
};
