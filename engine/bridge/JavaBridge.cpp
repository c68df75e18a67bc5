/*
 * Keeps two separate stores: a map from class name to host class, and a queue of messages bound
 * for scene objects. Game code looks classes up in the map, while host code posts text to the
 * queue from whatever thread it runs on. The first class registered also hooks delivery into the
 * frame, and from then on each input phase empties the queue. A mutex guards the queue but not the
 * map, so map changes must not overlap lookups on another thread.
 */
#include "engine/bridge/JavaBridge.h"

#include "engine/bridge/JavaClass.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <deque>
#include <map>
#include <mutex>

namespace engine {

namespace {

struct PendingMessage {
    std::string objectName;
    std::string method;
    std::string message;
};

// The transparent std::less<> lets find() take a string_view without building a std::string. Being
// a function-local static, the map exists by its first use, even during static initialisation.
std::map<std::string, std::shared_ptr<JavaClass>, std::less<>>& Classes()
{
    static std::map<std::string, std::shared_ptr<JavaClass>, std::less<>> classes;
    return classes;
}

std::mutex& QueueLock()
{
    static std::mutex lock;
    return lock;
}

std::deque<PendingMessage>& Queue()
{
    static std::deque<PendingMessage> queue;
    return queue;
}

bool sInstalled = false;

}  // namespace

void JavaBridge::RegisterClass(std::shared_ptr<JavaClass> javaClass)
{
    if (!javaClass) {
        return;
    }
    // Classes are registered on the main thread at start-up: a good moment to hook delivery in.
    Install();
    std::string name = javaClass->className();
    Classes()[name] = std::move(javaClass);
}

void JavaBridge::UnregisterClass(std::string_view className)
{
    auto& classes = Classes();
    auto it = classes.find(className);
    if (it != classes.end()) {
        classes.erase(it);
    }
}

std::shared_ptr<JavaClass> JavaBridge::FindClass(std::string_view className)
{
    auto& classes = Classes();
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second;
}

void JavaBridge::ClearClasses()
{
    Classes().clear();
}

void JavaBridge::SendMessageToScene(std::string objectName, std::string method, std::string message)
{
    std::lock_guard<std::mutex> guard(QueueLock());
    Queue().push_back({std::move(objectName), std::move(method), std::move(message)});
}

size_t JavaBridge::DeliverMessages()
{
    // Taken out under the lock and delivered without it: a receiver may post new messages
    // (they wait for the next delivery).
    std::deque<PendingMessage> batch;
    {
        std::lock_guard<std::mutex> guard(QueueLock());
        batch.swap(Queue());
    }
    size_t delivered = 0;
    for (auto& m : batch) {
        // Looked up at the message's own turn, after earlier receivers in the batch have run.
        GameObject* target = GameObject::Find(m.objectName);
        if (!target) {
            Debug::LogWarning("JavaBridge: no scene object \"" + m.objectName + "\" for message " + m.method);
            continue;
        }
        target->SendMessage(m.method, {Value(std::move(m.message))});
        // Counts objects found, not methods run: three messages with one missing object give 2.
        ++delivered;
    }
    return delivered;
}

size_t JavaBridge::PendingMessageCount()
{
    std::lock_guard<std::mutex> guard(QueueLock());
    return Queue().size();
}

void JavaBridge::ClearMessages()
{
    std::lock_guard<std::mutex> guard(QueueLock());
    Queue().clear();
}

void JavaBridge::Install()
{
    if (sInstalled) {
        return;
    }
    // Nothing resets this flag, not even ClearClasses(), so the callback is added once per
    // process.
    sInstalled = true;
    Runtime::AddPhaseCallback(Phase::Input, [] { DeliverMessages(); });
}

}  // namespace engine
