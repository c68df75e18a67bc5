#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

/// The ledger of rewards that are decided but not yet credited. A window that shows a reward with
/// a clip, a tween, a timer or a pop-up waiting for its get button writes the grant here the
/// moment the reward is decided. The grant is credited exactly once: by the window when its
/// animation reaches the reward (or its get is pressed), by the window's own close, or by the
/// settle that runs before every save, whichever comes first. What the window shows afterwards
/// (coins flying, a counter rolling) only shows it: it never credits again.
class PendingGrants {
public:
    /// How a grant leaves the ledger: taken by the window about to show it (its coins fly next, so
    /// the counters may wait for them), or settled by a save or a close (nothing shows it: the
    /// counters show it at once).
    enum class Moment { Shown, Settled };
    using Grant = std::function<void(Moment)>;
    /// Names one grant; 0 names none.
    using Ticket = uint64_t;

    /// Writes a decided grant into the ledger; an empty grant is not written (ticket 0).
    static Ticket Add(Grant grant);
    /// Credits the grant now if it is still pending; true when this call credited it.
    static bool Take(Ticket ticket, Moment moment = Moment::Shown);
    /// The grant is written and not yet credited.
    static bool IsPending(Ticket ticket);
    /// Credits every pending grant as settled, oldest first, those written meanwhile included.
    static void SettleAll();
    /// Grants still pending.
    static size_t Count();
    /// Forgets every pending grant without crediting it (the player's data is gone).
    static void Clear();
};
