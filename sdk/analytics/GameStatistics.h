#pragma once

#include <string>
#include <vector>

/// The publisher statistics: a flat parameter bag per event and the sinks that hand the event
/// name and the bag's JSON text to the publisher adapters.
namespace GameStatistics {

/// A pair record.
template <class T1, class T2>
struct Tuple {
    T1 Item1;
    T2 Item2;
};

/// The parameters of one event: texts, then integers, then doubles, each in the order put.
class EventParam {
public:
    std::vector<Tuple<std::string, std::string>> stringList;
    std::vector<Tuple<std::string, int>> intList;
    std::vector<Tuple<std::string, double>> doubleList;

    void Put(const std::string& key, const std::string& value) { stringList.push_back({key, value}); }
    void Put(const std::string& key, const char* value) { stringList.push_back({key, value}); }
    void Put(const std::string& key, int value) { intList.push_back({key, value}); }
    void Put(const std::string& key, double value) { doubleList.push_back({key, value}); }

    /// Compact JSON: texts, then integers, then doubles; a key set again keeps its first place
    /// and takes the later value.
    std::string ToString() const;
    /// Writes "test param: " and the JSON of a sample bag to the log.
    static void Test();
};

/// The publisher sink every event goes to.
struct BelvaneStatistics {
    static void Trigger(const std::string& eventName, const EventParam& param);
};
struct IlmoStatistics {
    static void Trigger(const std::string& eventName, const EventParam& param);
};
struct GDTAndroidStatistics {
    static void Trigger(const std::string& actionType, const EventParam& param);
};

/// Account events of the RaveloTT editions' statistics SDK; all empty in this build.
struct TTStatistics {
    static void TriggerSetUniqueId(const std::string&) {}
    static void TriggerRegister() {}
    static void TriggerLogin() {}
    static void TriggerCreateRole(const std::string&) {}
    static void TriggerUpdateLevel(int) {}
};

}  // namespace GameStatistics
