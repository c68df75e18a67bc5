/*
 * Holds the started routines in one list and resumes, in each pass, those whose wait has ended.
 * Start runs a routine to its first wait; from then on Run finds the innermost awaited routine,
 * asks Ready and resumes it through ResumeAt. While a routine runs, depth is above zero and
 * stopped entries are only marked; Compact erases them once the outermost call is done.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Internal.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Entry {
    uint64_t id = 0;
    Ref<Behaviour> host;
    // Never dereferenced: it tells a routine started without a host from one whose host is gone,
    // and lets StopAll match by address.
    Behaviour* hostRaw = nullptr;
    Routine routine;
    bool stopped = false;
    bool running = false;
};

struct SchedulerState {
    std::vector<Entry> entries;
    uint64_t nextId = 1;
    int depth = 0;  // > 0 while routines are being resumed: entries are only marked, never erased
    size_t stoppedCount = 0;
};

SchedulerState& S()
{
    static SchedulerState s;
    return s;
}

// Counts the routine out exactly once. A running coroutine must not be destroyed, so a routine
// that stops itself keeps its frame until ResumeAt gets control back.
void Finish(Entry& e)
{
    if (e.stopped) return;
    e.stopped = true;
    ++S().stoppedCount;
    if (Behaviour* b = e.host.Get()) RuntimeAccess::CountRoutine(b, -1);
    if (!e.running) e.routine.Reset();
}

void Compact()
{
    auto& s = S();
    if (s.depth > 0 || s.stoppedCount == 0) return;
    s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(), [](const Entry& e) { return e.stopped; }),
                    s.entries.end());
    s.stoppedCount = 0;
}

// If A awaits B and B awaits C, only C can be resumed; as each one ends, its final awaiter passes
// control back up to its parent.
RoutinePromise& Leaf(Routine::Handle root)
{
    RoutinePromise* p = &root.promise();
    while (p->child) p = p->child;
    return *p;
}

bool Ready(const RoutinePromise& p, RoutineScheduler::Pass pass)
{
    using K = RoutineWaitKind;
    const uint64_t frame = Time::frameCount();
    switch (pass) {
    case RoutineScheduler::Pass::Fixed: return p.waitKind == K::FixedStep && Time::fixedStepCount() > p.waitFixedStep;
    case RoutineScheduler::Pass::EndOfFrame: return p.waitKind == K::EndOfFrame;
    case RoutineScheduler::Pass::Frame:
        switch (p.waitKind) {
        // A wait begun in this frame is not over in it, so even Seconds{0} lasts until the next
        // frame.
        case K::NextFrame: return frame > p.waitFrame;
        case K::Seconds: return frame > p.waitFrame && Time::timeAsDouble() >= p.waitUntil;
        case K::SecondsRealtime: return frame > p.waitFrame && Time::realtimeSinceStartupAsDouble() >= p.waitUntil;
        case K::Until: return frame > p.waitFrame && (!p.waitPred || p.waitPred());
        case K::While: return frame > p.waitFrame && (!p.waitPred || !p.waitPred());
        case K::Operation: return !p.waitOp || p.waitOp->isDone();
        default: return false;
        }
    }
    return false;
}

// Resumes entry i (by index: the vector may grow while the routine runs).
void ResumeAt(size_t i, Routine::Handle h)
{
    auto& s = S();
    s.entries[i].running = true;
    ++s.depth;
    h.resume();
    --s.depth;
    Entry& e = s.entries[i];
    e.running = false;
    if (e.stopped) {
        e.routine.Reset();
    } else if (e.routine.done()) {
        Finish(e);
    }
}

}  // namespace

RoutineHandle RoutineScheduler::Start(Behaviour* host, Routine r)
{
    auto& s = S();
    if (!r.valid() || r.done()) return {};
    Entry e;
    e.id = s.nextId++;
    e.host = Ref<Behaviour>(host);
    e.hostRaw = host;
    e.routine = std::move(r);
    Routine::Handle h = e.routine.handle();
    uint64_t id = e.id;
    s.entries.push_back(std::move(e));
    // Counted before the first run, since the routine may finish there and Finish then counts it
    // out.
    if (host) RuntimeAccess::CountRoutine(host, +1);
    ResumeAt(s.entries.size() - 1, h);
    Compact();
    // Finished during its first run: nothing to stop.
    for (auto it = s.entries.rbegin(); it != s.entries.rend(); ++it)
        if (it->id == id) return it->stopped ? RoutineHandle{} : RoutineHandle{id};
    return {};
}

void RoutineScheduler::Stop(RoutineHandle h)
{
    if (!h) return;
    for (auto& e : S().entries)
        if (e.id == h.id) {
            Finish(e);
            break;
        }
    Compact();
}

void RoutineScheduler::StopAll(const Behaviour* host)
{
    for (auto& e : S().entries)
        if (e.hostRaw == host && !e.stopped) Finish(e);
    Compact();
}

void RoutineScheduler::Run(Pass pass)
{
    auto& s = S();
    ++s.depth;
    // Routines started during this pass have just run to their first wait and are not looked at
    // until the next one.
    const size_t n = s.entries.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = s.entries[i];
        if (e.stopped) continue;
        if (!e.host && e.hostRaw) {
            Finish(e);  // host vanished without stopping its routines
            continue;
        }
        Routine::Handle root = e.routine.handle();
        RoutinePromise& leaf = Leaf(root);
        if (!Ready(leaf, pass)) continue;
        // Cleared before resuming, because the routine records its next wait while it runs.
        leaf.waitKind = RoutineWaitKind::None;
        leaf.waitPred = nullptr;
        leaf.waitOp.reset();
        ResumeAt(i, Routine::Handle::from_promise(leaf));
    }
    --s.depth;
    Compact();
}

void RoutineScheduler::Clear()
{
    auto& s = S();
    for (auto& e : s.entries) Finish(e);
    Compact();
    if (s.depth == 0) s.entries.clear();
}

size_t RoutineScheduler::count()
{
    return S().entries.size() - S().stoppedCount;
}

bool RoutineScheduler::IsRunning(RoutineHandle h)
{
    // Finished entries may already be erased, so an unknown id also means not running.
    for (auto& e : S().entries)
        if (e.id == h.id) return !e.stopped;
    return false;
}

}  // namespace engine
