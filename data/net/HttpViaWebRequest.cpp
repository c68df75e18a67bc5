#include "data/net/HttpViaWebRequest.h"

#include "data/net/HttpResultCantainer.h"
#include "framework/services/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

/// What one request needs on its worker.
struct WebWork {
    std::string url;
    bool post = false;
    std::string body;
    HttpViaWebRequest::HeaderMap headers;
    HttpViaWebRequest::TextFunc onSuccess;
    HttpViaWebRequest::TextFunc onFail;
};

std::atomic<std::size_t> gInFlight{0};
std::mutex gIdleMutex;
std::condition_variable gIdleCv;

void FinishOne()
{
    std::lock_guard<std::mutex> lock(gIdleMutex);
    gInFlight.fetch_sub(1);
    gIdleCv.notify_all();
}

bool StartsWithHttps(const std::string& url)
{
    static const char kPrefix[] = "https";
    if (url.size() < 5) {
        return false;
    }
    for (std::size_t i = 0; i < 5; ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != kPrefix[i]) {
            return false;
        }
    }
    return true;
}

struct ReplyBuffer {
    std::string text;
    bool tooLarge = false;
};

size_t WriteReply(char* data, size_t size, size_t count, void* user)
{
    auto* reply = static_cast<ReplyBuffer*>(user);
    const size_t bytes = size * count;
    if (reply->text.size() + bytes > HttpViaWebRequest::kMaxReplyBytes) {
        reply->tooLarge = true;
        return 0;  // makes curl stop with a write error
    }
    reply->text.append(data, bytes);
    return bytes;
}

/// Scheme, host and port of a URL as curl reads it (the scheme's default port when none is
/// written); false when it cannot be read.
bool OriginOf(const std::string& url, std::string& origin)
{
    CURLU* parsed = curl_url();
    if (parsed == nullptr) {
        return false;
    }
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    std::string parts;
    for (const CURLUPart part : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
        char* text = nullptr;
        if (!ok || curl_url_get(parsed, part, &text, CURLU_DEFAULT_PORT) != CURLUE_OK || text == nullptr) {
            ok = false;
        } else {
            for (const char* c = text; *c != '\0'; ++c) {
                parts += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
            }
            parts += '|';
        }
        curl_free(text);
    }
    curl_url_cleanup(parsed);
    origin = std::move(parts);
    return ok;
}

/// One exchange with the server: curl's own outcome, the HTTP status and where a redirect points.
struct Exchange {
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string location;
    std::string error;
};

Exchange PerformOnce(const WebWork& work, const std::string& url, ReplyBuffer& reply)
{
    Exchange result;
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        result.code = CURLE_FAILED_INIT;
        result.error = "could not create an HTTP request";
        return result;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_slist* headerLines = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(HttpViaWebRequest::Timeout().count()));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are weighed here, never followed by curl: a signed body or the device id must not
    // go on to whatever address a server names.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // A proxy from the environment never sees requests to this machine (the local server in development).
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    if (StartsWithHttps(url)) {
        // The platform's certificate store decides; a rejected certificate fails like any transport error.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    }
    if (work.post) {
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        for (const auto& [name, value] : work.headers) {
            if (name == "UserAgent") {
                curl_easy_setopt(curl, CURLOPT_USERAGENT, value.c_str());
            } else {
                headerLines = curl_slist_append(headerLines, (name + ": " + value).c_str());
            }
        }
        // The body goes out with the request, without waiting for a 100-continue answer.
        headerLines = curl_slist_append(headerLines, "Expect:");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headerLines);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(work.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, work.body.empty() ? "" : work.body.data());
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }

    result.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    char* location = nullptr;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location != nullptr) {
        result.location = location;
    }
    if (result.code != CURLE_OK) {
        result.error = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(result.code));
    }
    curl_slist_free_all(headerLines);
    curl_easy_cleanup(curl);
    return result;
}

bool IsRedirect(long status)
{
    return status >= 300 && status < 400;
}

/// The transport part of a request: true with the reply text, false with the error text. Only a
/// 200 answer succeeds. A signed request (a POST) follows no redirect; a GET (the remote
/// configuration) follows one, and only to the same scheme, host and port.
bool Perform(const WebWork& work, std::string& out, bool& refusedRedirect)
{
    refusedRedirect = false;
    std::string url = work.url;
    for (int hop = 0;; ++hop) {
        ReplyBuffer reply;
        const Exchange done = PerformOnce(work, url, reply);
        if (reply.tooLarge) {
            out = "reply larger than " + std::to_string(HttpViaWebRequest::kMaxReplyBytes) + " bytes";
            return false;
        }
        if (done.code != CURLE_OK) {
            out = done.error;
            return false;
        }
        if (IsRedirect(done.status)) {
            std::string from, to;
            const bool sameOrigin =
                !done.location.empty() && OriginOf(url, from) && OriginOf(done.location, to) && from == to;
            if (!work.post && hop == 0 && sameOrigin) {
                url = done.location;
                continue;
            }
            refusedRedirect = true;
            out = "the server answered " + std::to_string(done.status) + ", a redirect" +
                  (done.location.empty() ? std::string() : " to " + done.location) + ", which this request does not follow";
            return false;
        }
        if (done.status != 200) {
            out = "The remote server returned an error: (" + std::to_string(done.status) + ").";
            return false;
        }
        out = std::move(reply.text);
        return true;
    }
}

void RunWork(WebWork& work)
{
    std::string text;
    bool refusedRedirect = false;
    const bool ok = Perform(work, text, refusedRedirect);
    HttpResultCantainer::ResultPtr result = HttpResultCantainer::GetFromCache();
    if (ok) {
        result->FillText(std::move(text), std::move(work.onSuccess), std::move(work.onFail));
    } else if (refusedRedirect) {
        // Said on the main thread, with the failure it comes with: a server that sends the game
        // elsewhere is a server to look at, whatever the request's caller logs.
        HttpViaWebRequest::TextFunc onFail = [onFail = std::move(work.onFail), method = work.post ? "POST " : "GET ",
                                              url = work.url](const std::string& why) {
            Log::Warning(std::string("[Http] ") + method + url + ": " + why);
            if (onFail) {
                onFail(why);
            }
        };
        result->Fill(false, std::move(text), std::move(work.onSuccess), std::move(onFail));
    } else {
        result->Fill(false, std::move(text), std::move(work.onSuccess), std::move(work.onFail));
    }
    HttpResultCantainer::AddToWorking(std::move(result));
}

/// Workers made on demand up to kMaxWorkers and kept for the run; they finish what they hold at exit.
class WorkerPool {
public:
    WorkerPool() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    ~WorkerPool()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mCv.notify_all();
        for (std::thread& t : mThreads) {
            t.join();
        }
        for (std::size_t i = 0; i < mQueue.size(); ++i) {
            FinishOne();
        }
        curl_global_cleanup();
    }

    void Start(WebWork work)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(std::move(work));
        if (mIdle == 0 && mThreads.size() < HttpViaWebRequest::kMaxWorkers) {
            mThreads.emplace_back([this] { Loop(); });
        } else {
            mCv.notify_one();
        }
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        for (;;) {
            ++mIdle;
            mCv.wait(lock, [this] { return mStopping || !mQueue.empty(); });
            --mIdle;
            if (mStopping) {
                return;
            }
            WebWork work = std::move(mQueue.front());
            mQueue.pop_front();
            lock.unlock();
            RunWork(work);
            FinishOne();
            lock.lock();
        }
    }

    std::mutex mMutex;
    std::condition_variable mCv;
    std::deque<WebWork> mQueue;
    std::vector<std::thread> mThreads;
    std::size_t mIdle = 0;
    bool mStopping = false;
};

WorkerPool& Pool()
{
    // Made on first use, after the result queues exist, so it is torn down before them.
    static WorkerPool pool;
    return pool;
}

void Start(WebWork work)
{
    gInFlight.fetch_add(1);
    Pool().Start(std::move(work));
}

}  // namespace

void HttpViaWebRequest::Get(const std::string& url, TextFunc onSuccess, TextFunc onFail)
{
    WebWork work;
    work.url = url;
    work.onSuccess = std::move(onSuccess);
    work.onFail = std::move(onFail);
    Start(std::move(work));
}

void HttpViaWebRequest::Post(const std::string& url, const std::string& data, TextFunc onSuccess, TextFunc onFail,
                             const HeaderMap& headers)
{
    WebWork work;
    work.url = url;
    work.post = true;
    work.body = data;
    work.headers = headers;
    work.onSuccess = std::move(onSuccess);
    work.onFail = std::move(onFail);
    Start(std::move(work));
}

std::size_t HttpViaWebRequest::InFlight()
{
    return gInFlight.load();
}

namespace {
std::atomic<long> gTimeoutMs{HttpViaWebRequest::kTimeoutMs};
}

void HttpViaWebRequest::SetTimeout(std::chrono::milliseconds timeout)
{
    gTimeoutMs.store(static_cast<long>(std::max<std::chrono::milliseconds::rep>(1, timeout.count())));
}

std::chrono::milliseconds HttpViaWebRequest::Timeout()
{
    return std::chrono::milliseconds(gTimeoutMs.load());
}

bool HttpViaWebRequest::WaitIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(gIdleMutex);
    return gIdleCv.wait_for(lock, timeout, [] { return gInFlight.load() == 0; });
}
