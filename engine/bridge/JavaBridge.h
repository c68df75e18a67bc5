#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JavaClass;

/// The stand-in for the phone's Java bridge: a registry of host-implemented classes by name, and
/// the queue of messages the "Java side" sends back to named scene objects. Messages may be
/// posted from any thread; they are delivered on the main thread once per frame (input phase)
/// through GameObject::Find(name) and SendMessage(method, [text]).
class JavaBridge {
public:
    /// Makes a class reachable by its name, replacing an older one of that name (main thread;
    /// also installs message delivery).
    static void RegisterClass(std::shared_ptr<JavaClass> javaClass);
    /// Removes a class; unknown names are ignored.
    static void UnregisterClass(std::string_view className);
    /// The class of that name, or nullptr.
    static std::shared_ptr<JavaClass> FindClass(std::string_view className);
    /// Removes every class (tests).
    static void ClearClasses();

    /// Queues a message to the scene object `objectName`: its components' method `method` gets
    /// the text as its one argument. Thread-safe.
    static void SendMessageToScene(std::string objectName, std::string method, std::string message);
    /// Delivers every queued message in order (main thread). A missing object drops the message
    /// with a warning. Returns the number delivered. Called by the frame; tests may call it.
    static size_t DeliverMessages();
    /// Messages waiting for delivery.
    static size_t PendingMessageCount();
    /// Drops waiting messages (tests).
    static void ClearMessages();

    /// Hooks message delivery into the Runtime's frame (Input phase); repeated calls do nothing.
    static void Install();
};

}  // namespace engine
