#pragma once

namespace engine {

/// Drives the Runtime's frame loop: the desktop window or the headless stepper.
class Host {
public:
    virtual ~Host() = default;
    /// Runs one frame; false once the application has quit.
    virtual bool Step() = 0;
    /// Runs frames until the application quits.
    virtual void Run()
    {
        while (Step()) {
        }
    }
    /// Real seconds a frame takes (fixed for the headless host, measured for a window).
    virtual double frameTime() const = 0;
};

}  // namespace engine
