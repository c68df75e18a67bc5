#pragma once

#include "data/net/HttpResult.h"

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

/// Web requests on worker threads. Each request's outcome (the whole reply text, or the error
/// text) reaches its callback on the main thread through HttpResultCantainer's per-frame Tick.
/// Time-out 5000 ms; HTTPS verifies the server certificate; replies above kMaxReplyBytes fail.
/// Only a 200 answer succeeds. A POST (every signed request) follows no redirect: a 3xx fails it
/// like any other status, with a warning naming the code, so the body and the device id never
/// reach another address. A GET follows one redirect, to the same scheme, host and port only.
class HttpViaWebRequest {
public:
    using TextFunc = HttpResult::TextFunc;
    /// Header name to value; "Content-Type", "Accept", "UserAgent" and "Connection" are known keys.
    using HeaderMap = std::map<std::string, std::string>;

    /// Whole-request time-out the game uses.
    static constexpr long kTimeoutMs = 5000;
    /// The whole-request time-out of requests started from now on (tests shorten it).
    static void SetTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds Timeout();
    /// Largest reply read; a longer one fails rather than filling memory.
    static constexpr std::size_t kMaxReplyBytes = 8u * 1024u * 1024u;
    /// Workers kept at most; requests beyond them wait for a free worker.
    static constexpr std::size_t kMaxWorkers = 64;

    /// Starts a GET on a worker and returns at once. Either callback may be empty.
    static void Get(const std::string& url, TextFunc onSuccess, TextFunc onFail);
    /// Starts a POST on a worker and returns at once; an empty body sends none, empty headers add none.
    static void Post(const std::string& url, const std::string& data, TextFunc onSuccess, TextFunc onFail,
                     const HeaderMap& headers = {});

    /// Requests started whose result has not yet been queued for the main thread.
    static std::size_t InFlight();
    /// Waits (without delivering anything) until no request is in flight; false on time-out (tests, shutdown).
    static bool WaitIdle(std::chrono::milliseconds timeout);
};
