/*
 * Keeps one process-wide offset between the device's clock and the server's. TakeReply passes a
 * reply through ReplySeconds, which rejects malformed times, then OnServerTime decides whether the
 * offset moves. The offset is atomic, so readers need no lock.
 */
#include "data/net/ServerClock.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/data/Clock.h"
#include "engine/data/DateTime.h"
#include "engine/data/Json.h"
#include "framework/services/Log.h"

namespace {

std::atomic<int64_t> gOffset{0};

/// 9999-12-31 23:59:59 UTC: no clock shows a later time.
constexpr double kLatestSeconds = 253402300799.0;

double DeviceSeconds()
{
    // Ticks are 100 ns long, ten million to the second.
    return static_cast<double>(engine::Clock::UtcNowTicks() - engine::DateTime::UnixEpochTicks) / 1.0e7;
}

}  // namespace

int64_t ServerClock::OffsetSeconds()
{
    return gOffset.load();
}

void ServerClock::OnServerTime(double serverSeconds)
{
    if (!std::isfinite(serverSeconds) || serverSeconds < 0.0 || serverSeconds > kLatestSeconds) return;
    const double device = DeviceSeconds();
    const int64_t offset = gOffset.load();
    // Compared with the corrected clock, not the bare device clock. From offset 0, a server 45 s
    // ahead sets 45; a later reading 60 s ahead is only 15 away and changes nothing.
    if (std::fabs(serverSeconds - (device + static_cast<double>(offset))) <= static_cast<double>(kToleranceSeconds)) {
        return;
    }
    const int64_t next = std::llround(serverSeconds - device);
    gOffset.store(next);
    Log::Info("[ServerClock] requests are signed " + std::to_string(next) + " s from the device's clock");
}

std::optional<double> ServerClock::ReplySeconds(const nlohmann::ordered_json& reply)
{
    if (!reply.is_object()) return std::nullopt;
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) return std::nullopt;
    const auto time = data->find("serverTime");
    if (time == data->end()) return std::nullopt;
    double seconds = 0.0;
    if (time->is_number()) {
        seconds = time->get<double>();
    } else if (time->is_string()) {
        const std::string& text = time->get_ref<const std::string&>();
        char* end = nullptr;
        seconds = std::strtod(text.c_str(), &end);
        // The whole text must be consumed, so "12abc" is refused. Empty text needs its own test,
        // because there `end` equals the end of the string.
        if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    // strtod also accepts "inf" and "nan", which are dropped here.
    if (!std::isfinite(seconds) || seconds < 0.0 || seconds > kLatestSeconds) return std::nullopt;
    return seconds;
}

bool ServerClock::TakeReply(const nlohmann::ordered_json& reply)
{
    const std::optional<double> seconds = ReplySeconds(reply);
    if (!seconds) return false;
    OnServerTime(*seconds);
    return true;
}

void ServerClock::Reset()
{
    gOffset.store(0);
}
