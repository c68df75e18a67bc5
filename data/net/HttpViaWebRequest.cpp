#include "data/net/HttpViaWebRequest.h"

#include "data/net/HttpResultCantainer.h"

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

/// The transport part of a request: true with the reply text, false with the error text.
bool Perform(const WebWork& work, std::string& out)
{
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
        out = "could not create an HTTP request";
        return false;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    ReplyBuffer reply;
    curl_slist* headerLines = nullptr;

    curl_easy_setopt(curl, CURLOPT_URL, work.url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(HttpViaWebRequest::Timeout().count()));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteReply);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    // A proxy from the environment never sees requests to this machine (the local server in development).
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    if (StartsWithHttps(work.url)) {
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

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headerLines);
    curl_easy_cleanup(curl);

    if (reply.tooLarge) {
        out = "reply larger than " + std::to_string(HttpViaWebRequest::kMaxReplyBytes) + " bytes";
        return false;
    }
    if (code != CURLE_OK) {
        out = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code));
        return false;
    }
    if (status >= 400) {
        out = "The remote server returned an error: (" + std::to_string(status) + ").";
        return false;
    }
    out = std::move(reply.text);
    return true;
}

void RunWork(WebWork& work)
{
    std::string text;
    const bool ok = Perform(work, text);
    HttpResultCantainer::ResultPtr result = HttpResultCantainer::GetFromCache();
    if (ok) {
        result->FillText(std::move(text), std::move(work.onSuccess), std::move(work.onFail));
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

} // namespace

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
