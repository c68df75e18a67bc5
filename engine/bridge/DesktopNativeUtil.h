#pragma once

#include "engine/bridge/JavaClass.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The desktop stand-in for the phone's native helper class: reports the build's version, keeps
/// scheduled local notifications in "notifications.json" in the data folder (and logs them),
/// and hands the Back key to the game's handler (a playing rewarded video takes it first; with no
/// handler Back asks the application to quit).
class DesktopNativeUtil : public JavaClass {
public:
    static constexpr const char* kClassName = "com.corlith.lumo.tools.NativeUtil";
    static constexpr const char* kNotifyFileName = "notifications.json";

    struct Notification {
        int id = 0;
        std::string title;
        std::string content;
        /// Milliseconds from 1970-01-01 00:00 on the local wall clock.
        int64_t fireTimeMs = 0;
    };

    DesktopNativeUtil();

    /// Registers a fresh instance of this class with the bridge.
    static void Register();
    /// The version compiled into the build.
    static std::string BuildVersion();
    /// Reads the notification file of a data folder (the current one when empty); sorted by id.
    static std::vector<Notification> LoadNotifications(const std::string& folder = {});

    /// Writes of the notification file so far in this process (tests).
    static int NotifyFileWrites();
    /// What Back means on the desktop, decided by the game over its screens; empty: quit.
    static void SetBackHandler(std::function<void()> handler);

    std::shared_ptr<JavaInstance> NewInstance(const Args& args) override;
    bool CallStatic(std::string_view method, const Args& args, Value& result) override;

private:
    void AddNotify(const Notification& n);
    void RemoveNotify(int id);
    void ClearNotify();
    void Save(const std::vector<Notification>& list) const;
    /// The list to change: the batch's while one is open, else the file's.
    std::vector<Notification> Current() const;
    void Store(std::vector<Notification> list);

    // Between "BeginNotifyBatch" and "EndNotifyBatch" the changes gather here and are written once.
    int mBatchDepth = 0;
    bool mBatchChanged = false;
    std::vector<Notification> mBatch;
};

}  // namespace engine
