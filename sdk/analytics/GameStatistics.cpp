/*
 * Flattens an event's typed parameter lists into one JSON object and passes that text, with the
 * event name, to a publisher adapter. The three sinks share EventParam::ToString and differ just
 * in the adapter they call.
 */
#include "sdk/analytics/GameStatistics.h"

#include "engine/core/Debug.h"
#include "engine/data/NumberText.h"
#include "sdk/adapters/BelvaneManager.h"
#include "sdk/adapters/GDTAndroidManager.h"
#include "sdk/adapters/IlmoManager.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace GameStatistics {

namespace {

// Values arrive as finished JSON text, so a later list can replace an earlier entry of another
// type.
void Set(std::vector<std::pair<std::string, std::string>>& out, const std::string& key, std::string text)
{
    for (auto& entry : out) {
        if (entry.first == key) {
            entry.second = std::move(text);
            return;
        }
    }
    out.emplace_back(key, std::move(text));
}

}  // namespace

// Lists are merged by type, not by Put order: a="x", b=1 and a=2 give {"a":2,"b":1}, and the
// integer wins even when it was put before the text.
std::string EventParam::ToString() const
{
    std::vector<std::pair<std::string, std::string>> fields;
    // dump() adds the quotes and escapes, and throws on invalid UTF-8.
    for (const auto& p : stringList) Set(fields, p.Item1, nlohmann::json(p.Item2).dump());
    for (const auto& p : intList) Set(fields, p.Item1, std::to_string(p.Item2));
    for (const auto& p : doubleList) Set(fields, p.Item1, engine::DoubleToJsonText(p.Item2));
    std::string text = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        text += nlohmann::json(fields[i].first).dump();
        text += ':';
        text += fields[i].second;
    }
    text += '}';
    return text;
}

void EventParam::Test()
{
    EventParam param;
    param.Put("name", "test");
    param.Put("count", 1);
    param.Put("rate", 0.5);
    engine::Debug::Log("test param: " + param.ToString());
}

void BelvaneStatistics::Trigger(const std::string& eventName, const EventParam& param)
{
    BelvaneManager::SendEvent2(eventName, param.ToString());
}

void IlmoStatistics::Trigger(const std::string& eventName, const EventParam& param)
{
    IlmoManager::SendEvent(eventName, param.ToString());
}

void GDTAndroidStatistics::Trigger(const std::string& actionType, const EventParam& param)
{
    GDTAndroidManager::LogAction(actionType, param.ToString());
}

}  // namespace GameStatistics
