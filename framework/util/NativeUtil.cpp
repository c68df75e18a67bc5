/*
 * Forwards version, notification and Back-key requests to one shared platform object, which Init
 * must create before they are used. The device id and the data folder come from engine services
 * and do not need Init.
 */
#include "framework/util/NativeUtil.h"

#include "engine/bridge/DeviceId.h"
#include "engine/core/Application.h"

#include <cmath>

engine::JavaObject NativeUtil::mCallerObj;
std::string NativeUtil::mDeviceId;

void NativeUtil::Init()
{
    mCallerObj = engine::JavaObject(kClassName);
}

std::string NativeUtil::GetVersion()
{
    return mCallerObj.Call("GetVersion").AsString();
}

std::string NativeUtil::GetDeviceId()
{
    // An empty answer is not kept as a result: the next call asks the platform again.
    if (mDeviceId.empty()) {
        mDeviceId = InnerGetDeviceId();
    }
    return mDeviceId;
}

std::string NativeUtil::InnerGetDeviceId()
{
    return engine::DeviceId::Get(GetDataPath());
}

std::string NativeUtil::GetDataPath()
{
    return engine::Application::persistentDataPath();
}

// Subtracts the origin as plain wall-clock time, so 1970-01-02 00:00 gives 86400 seconds and
// 86400000 ms. Ties go to the even number: 2.5 ms becomes 2.
int64_t NativeUtil::FireTimeMs(engine::DateTime fireTime)
{
    const engine::DateTime origin(1970, 1, 1);
    const double seconds = (fireTime - origin).TotalSeconds();
    // nearbyint rounds in the default mode: to nearest, ties to even.
    return static_cast<int64_t>(std::nearbyint(seconds * 1000.0));
}

void NativeUtil::AddNotify(int id, const std::string& title, const std::string& content, engine::DateTime fireTime)
{
    // The time travels as 64 bits, since a signed 32-bit count of milliseconds overflows after
    // about 25 days.
    mCallerObj.CallStatic("AddNotify", {engine::Value(static_cast<int32_t>(id)), engine::Value(title),
                                        engine::Value(content), engine::Value(FireTimeMs(fireTime))});
}

void NativeUtil::RemoveNotify(int id)
{
    mCallerObj.CallStatic("RemoveNotify", {engine::Value(static_cast<int32_t>(id))});
}

void NativeUtil::ClearNotify()
{
    mCallerObj.CallStatic("ClearNotify");
}

void NativeUtil::BeginNotifyBatch()
{
    mCallerObj.CallStatic("BeginNotifyBatch");
}

void NativeUtil::EndNotifyBatch()
{
    mCallerObj.CallStatic("EndNotifyBatch");
}

void NativeUtil::Escape()
{
    mCallerObj.CallStatic("Escape");
}

void NativeUtil::ResetForTests()
{
    mCallerObj = engine::JavaObject();
    mDeviceId.clear();
}
