/*
 * Sends every recorded SDK call through one function, which logs it, stores it while collecting is
 * on, then hands it to the installed receiver, if any. Receiver, flag and list are process-wide
 * and unlocked, so calls must not overlap between threads.
 */
#include "sdk/SdkCallRecorder.h"

#include "engine/core/Debug.h"

namespace {

SdkCallRecorder::Sink& CurrentSink()
{
    static SdkCallRecorder::Sink sink;
    return sink;
}

bool gCollecting = false;

std::vector<SdkCallRecorder::Entry>& Entries()
{
    static std::vector<SdkCallRecorder::Entry> entries;
    return entries;
}

}  // namespace

void SdkCallRecorder::Deliver(const Entry& e)
{
    // An index of 0 or more prints alone; the -1 that Record passes selects the name and JSON
    // instead.
    engine::Debug::Log("[SDK] " + e.sink + " " + (e.index >= 0 ? std::to_string(e.index) : e.name + " " + e.json));
    if (gCollecting) {
        Entries().push_back(e);
    }
    if (CurrentSink()) {
        CurrentSink()(e);
    }
}

void SdkCallRecorder::Record(const std::string& sink, const std::string& name, const std::string& json)
{
    Deliver({sink, name, json, -1});
}

void SdkCallRecorder::RecordIndex(const std::string& sink, int index)
{
    Deliver({sink, {}, {}, index});
}

SdkCallRecorder::Sink SdkCallRecorder::SetSink(Sink sink)
{
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void SdkCallRecorder::StartCollecting()
{
    Entries().clear();
    gCollecting = true;
}

// Empties the list as well, so copy the entries first: a reference from Collected points at this
// same list.
void SdkCallRecorder::StopCollecting()
{
    gCollecting = false;
    Entries().clear();
}

const std::vector<SdkCallRecorder::Entry>& SdkCallRecorder::Collected()
{
    return Entries();
}

std::vector<SdkCallRecorder::Entry> SdkCallRecorder::CollectedOf(const std::string& sink)
{
    std::vector<Entry> out;
    for (const Entry& e : Entries()) {
        if (e.sink == sink) out.push_back(e);
    }
    return out;
}
