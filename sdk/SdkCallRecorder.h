#pragma once

#include <functional>
#include <string>
#include <vector>

/// Where the publisher SDK calls end: they are empty in this build, so what each was given is
/// handed here (a Debug log line by default; tests install a recorder). Nothing leaves the machine.
class SdkCallRecorder {
public:
    /// One empty SDK call: the sink ("BelvaneManager.SendEvent2", "UMManager.OnEvent", ...), the
    /// event name and JSON text, and for the statistics adapter the event index (else -1).
    struct Entry {
        std::string sink;
        std::string name;
        std::string json;
        int index = -1;
    };
    using Sink = std::function<void(const Entry&)>;

    /// An event handed to a publisher sink.
    static void Record(const std::string& sink, const std::string& name, const std::string& json);
    /// A statistics event index.
    static void RecordIndex(const std::string& sink, int index);

    /// Replaces the receiver (empty: the log line only); returns the previous one.
    static Sink SetSink(Sink sink);
    /// Collects every entry in memory until StopCollecting (tests).
    static void StartCollecting();
    static void StopCollecting();
    /// The entries collected, oldest first.
    static const std::vector<Entry>& Collected();
    /// The collected entries of one sink.
    static std::vector<Entry> CollectedOf(const std::string& sink);

private:
    static void Deliver(const Entry& e);
};
