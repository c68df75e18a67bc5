#include "framework/services/PendingGrants.h"

#include <map>
#include <utility>

namespace {

struct Ledger {
    // Ordered by ticket: the settle credits in the order the rewards were decided.
    std::map<PendingGrants::Ticket, PendingGrants::Grant> grants;
    PendingGrants::Ticket last = 0;
};

Ledger& TheLedger()
{
    static Ledger ledger;
    return ledger;
}

}  // namespace

PendingGrants::Ticket PendingGrants::Add(Grant grant)
{
    if (!grant) return 0;
    Ledger& ledger = TheLedger();
    const Ticket ticket = ++ledger.last;
    ledger.grants.emplace(ticket, std::move(grant));
    return ticket;
}

bool PendingGrants::Take(Ticket ticket, Moment moment)
{
    Ledger& ledger = TheLedger();
    auto at = ledger.grants.find(ticket);
    if (at == ledger.grants.end()) return false;
    // Out of the ledger first: what the grant sets off (a save, a window it opens) never pays it again.
    Grant grant = std::move(at->second);
    ledger.grants.erase(at);
    grant(moment);
    return true;
}

bool PendingGrants::IsPending(Ticket ticket)
{
    return ticket != 0 && TheLedger().grants.count(ticket) != 0;
}

void PendingGrants::SettleAll()
{
    Ledger& ledger = TheLedger();
    while (!ledger.grants.empty()) Take(ledger.grants.begin()->first, Moment::Settled);
}

size_t PendingGrants::Count()
{
    return TheLedger().grants.size();
}

void PendingGrants::Clear()
{
    TheLedger().grants.clear();
}
