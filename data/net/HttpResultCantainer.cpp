#include "data/net/HttpResultCantainer.h"

#include "data/net/HttpViaWebRequest.h"
#include "framework/services/Log.h"
#include "framework/tick/GlobalTicker.h"

#include <chrono>
#include <exception>

std::mutex HttpResultCantainer::mLockWorking;
std::mutex HttpResultCantainer::mLockCache;
std::deque<HttpResultCantainer::ResultPtr> HttpResultCantainer::mWorkingList;
std::deque<HttpResultCantainer::ResultPtr> HttpResultCantainer::mCacheList;
bool HttpResultCantainer::mInited = false;
bool HttpResultCantainer::mLockStep = false;
unsigned long long HttpResultCantainer::mTickId = 0;

void HttpResultCantainer::Init()
{
    if (mInited) {
        return;
    }
    mInited = true;
    mTickId = Tessel::GameTick::GlobalTicker::Instance().BeginTick(Tessel::GameTick::TickFunc0(&HttpResultCantainer::Tick));
    std::lock_guard<std::mutex> lock(mLockCache);
    for (int i = 0; i < HttpResult::cfg_CacheCount; ++i) {
        mCacheList.push_back(std::make_unique<HttpResult>());
    }
}

HttpResultCantainer::ResultPtr HttpResultCantainer::GetFromCache()
{
    std::lock_guard<std::mutex> lock(mLockCache);
    if (mCacheList.empty()) {
        return std::make_unique<HttpResult>();
    }
    ResultPtr result = std::move(mCacheList.front());
    mCacheList.pop_front();
    return result;
}

void HttpResultCantainer::AddToWorking(ResultPtr result)
{
    if (!result) {
        return;
    }
    std::lock_guard<std::mutex> lock(mLockWorking);
    mWorkingList.push_back(std::move(result));
}

void HttpResultCantainer::AddToCache(ResultPtr result)
{
    if (!result) {
        return;
    }
    // A pooled record must not keep the last request's callbacks (and what they captured) alive.
    result->Clear();
    std::lock_guard<std::mutex> lock(mLockCache);
    mCacheList.push_back(std::move(result));
}

void HttpResultCantainer::SetLockStep(bool on)
{
    mLockStep = on;
}

void HttpResultCantainer::Tick()
{
    // Before the working lock: a finishing worker takes it to queue its result. A request answers
    // within its own time-out; the wait's bound only keeps a hung worker from stopping the game.
    if (mLockStep) HttpViaWebRequest::WaitIdle(std::chrono::seconds(60));
    // The working lock is held for the whole drain: a worker finishing now waits in AddToWorking
    // and its result comes in the next frame. Callbacks may start requests but never wait for one.
    std::lock_guard<std::mutex> lock(mLockWorking);
    while (!mWorkingList.empty()) {
        ResultPtr result = std::move(mWorkingList.front());
        mWorkingList.pop_front();
        try {
            result->Excute();
        } catch (const std::exception& e) {
            // The failing record is dropped; the rest are delivered in the next frame.
            Log::PlatformLog(LogType::Error, std::string("HttpResultCantainer: callback failed: ") + e.what());
            return;
        } catch (...) {
            Log::PlatformLog(LogType::Error, "HttpResultCantainer: callback failed");
            return;
        }
        AddToCache(std::move(result));
    }
}

std::size_t HttpResultCantainer::CacheCount()
{
    std::lock_guard<std::mutex> lock(mLockCache);
    return mCacheList.size();
}

std::size_t HttpResultCantainer::WorkingCount()
{
    std::lock_guard<std::mutex> lock(mLockWorking);
    return mWorkingList.size();
}

void HttpResultCantainer::ResetForTests()
{
    mLockStep = false;
    {
        std::lock_guard<std::mutex> lock(mLockWorking);
        mWorkingList.clear();
    }
    {
        std::lock_guard<std::mutex> lock(mLockCache);
        mCacheList.clear();
    }
    if (mInited) {
        Tessel::GameTick::GlobalTicker::Instance().EndTick(mTickId);
    }
    mInited = false;
    mTickId = 0;
}
