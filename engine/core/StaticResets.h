#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// The resets of the state each module keeps for the whole process (class statics, singletons,
/// hooks), so that one process can start the game again and again (the tests do). Each module adds
/// its reset where the start-up registers its types, after the modules it builds on; RunAll runs
/// them last-added first, so a module is reset while the modules below it still stand.
/// Main thread only.
class StaticResets {
public:
    using Reset = std::function<void()>;

    /// The game's resets (the start-up adds to it).
    static StaticResets& Global();

    /// Adds a module's reset under its name. A name already added keeps its place and its reset,
    /// so a registration that runs twice changes nothing. An empty reset is not added.
    void Add(std::string name, Reset reset);
    /// Runs every reset added so far, the last added first. One added meanwhile runs from the next
    /// call on.
    void RunAll() const;
    /// The names in order of addition.
    std::vector<std::string> Names() const;

private:
    struct Entry {
        std::string name;
        Reset reset;
    };
    std::vector<Entry> mEntries;
};

}  // namespace engine
