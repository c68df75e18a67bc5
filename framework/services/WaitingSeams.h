#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

/// One hook slot left empty on purpose until the feature that fills it is built.
struct WaitingSeamEntry {
    const char* name;    ///< "Owner.slot", as the wiring test names the slot
    const char* reason;  ///< what will fill it
};

/// The one list of waiting seams. A waiting seam is filled at start-up with a stand-in that logs
/// once (a silent no-op would lose rewards and hide unfinished work) and otherwise keeps today's
/// behaviour. Taking an entry off the list makes its stand-in empty, so the wiring test fails
/// until the real hook is wired.
class WaitingSeams {
public:
    /// Every waiting seam with its reason, in the order of the list.
    static const std::vector<WaitingSeamEntry>& List();
    /// True when name is on the list.
    static bool IsWaiting(std::string_view name);
    /// Names that were called so far (each once, in order).
    static std::vector<std::string> Called();
    /// Forgets which seams have logged (tests).
    static void ResetForTests();
};

/// Marks a call of the waiting seam name: the first call per name writes one Warning line.
void WaitingSeam(std::string_view name);

namespace waitingseams_detail {
template <class Fn>
struct Maker;
template <class R, class... A>
struct Maker<std::function<R(A...)>> {
    static std::function<R(A...)> Make(std::string name, std::function<R(A...)> otherwise)
    {
        return [name = std::move(name), otherwise = std::move(otherwise)](A... args) -> R {
            WaitingSeam(name);
            if (otherwise) {
                return otherwise(std::forward<A>(args)...);
            }
            if constexpr (!std::is_void_v<R>) {
                return R{};
            }
        };
    }
};
}  // namespace waitingseams_detail

/// The stand-in for the waiting seam name: logs once, then runs otherwise (today's behaviour;
/// none: returns a default value). Empty when name is not on the list.
template <class Fn>
Fn MakeWaitingHook(const char* name, std::type_identity_t<Fn> otherwise = {})
{
    if (!WaitingSeams::IsWaiting(name)) {
        return {};
    }
    return waitingseams_detail::Maker<Fn>::Make(name, std::move(otherwise));
}

/// Puts the stand-in of name into slot unless something already fills it.
template <class Fn>
void FillWaitingHook(Fn& slot, const char* name, std::type_identity_t<Fn> otherwise = {})
{
    if (!slot) {
        slot = MakeWaitingHook<Fn>(name, std::move(otherwise));
    }
}
