// The HTTP transport and the result queue: worker threads, delivery on the main thread in finish
// order, the one-frame rule while a drain runs, failures, the reply cap and the record pool.
#include "NetTestEnv.h"

#include "data/net/HttpResult.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <set>
#include <sstream>

namespace {

using nettest::Drain;
using nettest::kHungRequest;
using nettest::PumpUntil;

class HttpTransportTest : public ::testing::Test, public nettest::NetFixtureBase {
protected:
    void SetUp() override { SetUpNet(false); }
    void TearDown() override
    {
        HttpViaWebRequest::SetTimeout(std::chrono::milliseconds(HttpViaWebRequest::kTimeoutMs));
        TearDownNet();
    }

    nettest::ScriptedServer scripted;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HttpTransportTest, RecordFillAndExcuteCallTheRightCallbackOnce)
{
    HttpResult r;
    EXPECT_TRUE(r.bSuccess);
    EXPECT_EQ(r.Param, "");
    std::vector<std::string> calls;
    std::istringstream stream("\xEF\xBB\xBFhello");
    ASSERT_TRUE(r.Fill(
        stream, [&](const std::string& t) { calls.push_back("ok:" + t); },
        [&](const std::string& t) { calls.push_back("fail:" + t); }));
    EXPECT_TRUE(r.isUse);
    r.Excute();
    EXPECT_FALSE(r.isUse);
    r.Fill(
        false, "boom", [&](const std::string& t) { calls.push_back("ok:" + t); },
        [&](const std::string& t) { calls.push_back("fail:" + t); });
    r.Excute();
    r.Fill(false, "unheard", nullptr, nullptr);
    r.Excute();  // no callbacks: nothing happens
    EXPECT_EQ(calls, (std::vector<std::string>{"ok:hello", "fail:boom"}));
}

TEST_F(HttpTransportTest, RepliesArriveOnTheMainThreadInFinishOrder)
{
    std::vector<std::string> order;
    std::set<std::thread::id> threads;
    auto record = [&](const std::string& text) {
        order.push_back(text);
        threads.insert(std::this_thread::get_id());
    };
    // Started slow first, in one frame; the fast one finishes first and must come first. The slow
    // one's reply is held until the fast one has been delivered, so no pace of the machine can
    // swap them; delivery in the order of starting would never deliver the fast one.
    HttpViaWebRequest::Get(scripted.Url("/held?tag=slow"), record, record);
    HttpViaWebRequest::Get(scripted.Url("/delay?ms=0&tag=fast"), record, record);
    EXPECT_TRUE(order.empty());  // never inside the call
    ASSERT_TRUE(scripted.WaitHeld(1));
    const bool fastFirst = PumpUntil([&] { return !order.empty(); });
    scripted.Release();
    ASSERT_TRUE(fastFirst) << "nothing was delivered while the first request waited";
    ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"fast", "slow"}));
    EXPECT_EQ(threads, (std::set<std::thread::id>{mainThread}));
}

TEST_F(HttpTransportTest, NothingIsDeliveredWithoutATickAndAllQueuedComeInOneTick)
{
    int delivered = 0;
    for (int i = 0; i < 3; ++i) {
        HttpViaWebRequest::Get(
            scripted.Url("/delay?ms=0"), [&](const std::string&) { ++delivered; }, nullptr);
    }
    ASSERT_TRUE(HttpViaWebRequest::WaitIdle(std::chrono::seconds(60)));
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(HttpResultCantainer::WorkingCount(), 3u);
    HttpResultCantainer::Tick();
    EXPECT_EQ(delivered, 3);
}

TEST_F(HttpTransportTest, AResultQueuedDuringTheDrainWaitsForTheNextFrame)
{
    bool secondDelivered = false;
    bool secondDuringFirstTick = false;
    bool firstDone = false;
    HttpViaWebRequest::Get(
        scripted.Url("/delay?ms=0&tag=first"),
        [&](const std::string&) {
            // A callback may start a request; its worker finishes while this drain still runs.
            HttpViaWebRequest::Get(
                scripted.Url("/delay?ms=0&tag=second"), [&](const std::string&) { secondDelivered = true; }, nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            secondDuringFirstTick = secondDelivered;
            firstDone = true;
        },
        nullptr);
    ASSERT_TRUE(HttpViaWebRequest::WaitIdle(std::chrono::seconds(60)));
    HttpResultCantainer::Tick();
    ASSERT_TRUE(firstDone);
    EXPECT_FALSE(secondDuringFirstTick);
    EXPECT_FALSE(secondDelivered);
    ASSERT_TRUE(HttpViaWebRequest::WaitIdle(std::chrono::seconds(60)));
    EXPECT_EQ(HttpResultCantainer::WorkingCount(), 1u);
    HttpResultCantainer::Tick();
    EXPECT_TRUE(secondDelivered);
}

TEST_F(HttpTransportTest, PostSendsItsBodyAndHeadersAndNothingElse)
{
    struct Case {
        std::string body;
        HttpViaWebRequest::HeaderMap headers;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"", {}, {"method=POST", "body=\n", "content-length=0", "x-extra=\n"}},
        {"{\"a\":1}",
         {{"Content-Type", "application/json"}, {"UserAgent", "LumoTest/1"}, {"X-Extra", "42"}},
         {"body={\"a\":1}", "content-type=application/json", "user-agent=LumoTest/1", "x-extra=42", "content-length=7"}},
    };
    for (const Case& c : cases) {
        std::string reply;
        bool done = false;
        HttpViaWebRequest::Post(
            scripted.Url("/echo"), c.body,
            [&](const std::string& t) {
                reply = t;
                done = true;
            },
            [&](const std::string& t) {
                reply = "FAIL " + t;
                done = true;
            },
            c.headers);
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        for (const std::string& want : c.expected) {
            EXPECT_NE((reply + "\n").find(want), std::string::npos) << "want " << want << " in\n" << reply;
        }
    }
    // A GET never carries custom headers (it has no header map at all).
}

TEST_F(HttpTransportTest, FailuresReachOnFailWithTheirText)
{
    // A port that was just free: nothing listens there, so the connection is refused at once. (A
    // port taken by a server object that never served still listens: it was a silent server,
    // failing only by the time-out.)
    int closedPort = 0;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        socklen_t len = sizeof(addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        closedPort = ntohs(addr.sin_port);
        ::close(fd);
    }
    struct Case {
        std::string url;
        std::string textPart;  // a piece of the failure text, "" when any text will do
    };
    const std::vector<Case> cases = {
        {scripted.Url("/status?code=404"), "(404)"},
        {scripted.Url("/status?code=500"), "(500)"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "onnect"},
        {scripted.Url("/huge?bytes=9437184"), "larger than 8388608"},
        {"http://127.0.0.1:99999/", ""},  // an address that cannot be used
        {"ftp://127.0.0.1/file", ""},
        // Upper-case scheme still means TLS with certificate checks: a plain server fails the handshake.
        {"HTTPS://127.0.0.1:" + std::to_string(scripted.port) + "/delay", ""},
    };
    for (const Case& c : cases) {
        // The TLS case meets a plain server: its handshake fails, or ends at the time-out should
        // the server wait for more (any failure passes), and a second is enough for that. The
        // others have a time-out that only ends a hung run: each must fail for its own reason,
        // however slowly the machine reads 9 MB.
        const bool tls = c.url.rfind("HTTPS", 0) == 0;
        HttpViaWebRequest::SetTimeout(tls ? std::chrono::seconds(1) : kHungRequest);
        std::string failText;
        bool succeeded = false;
        bool done = false;
        HttpViaWebRequest::Get(
            c.url,
            [&](const std::string&) {
                succeeded = true;
                done = true;
            },
            [&](const std::string& t) {
                failText = t;
                done = true;
            });
        ASSERT_TRUE(PumpUntil([&] { return done; }, 2 * kHungRequest)) << c.url;
        EXPECT_FALSE(succeeded) << c.url;
        EXPECT_FALSE(failText.empty()) << c.url;
        EXPECT_NE(failText.find(c.textPart), std::string::npos) << c.url << " gave " << failText;
    }
    HttpViaWebRequest::SetTimeout(kHungRequest);
    // Just under the cap still arrives, and a byte-order mark is dropped.
    std::string big;
    std::string bom;
    HttpViaWebRequest::Get(
        scripted.Url("/huge?bytes=8388608"), [&](const std::string& t) { big = t; }, nullptr);
    HttpViaWebRequest::Get(
        scripted.Url("/bom"), [&](const std::string& t) { bom = t; }, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return !big.empty() && !bom.empty(); }));
    EXPECT_EQ(big.size(), HttpViaWebRequest::kMaxReplyBytes);
    EXPECT_EQ(bom, "{\"a\":1}");
}

TEST_F(HttpTransportTest, ASilentServerTimesOutAtTheTransportTimeOut)
{
    // A listening socket that takes connections but never answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    socklen_t len = sizeof(addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    // The game waits five seconds. The rule is shown with a short setting beside a long one: the
    // request started with 50 ms ends timed out while the one started before it, with the long
    // time-out, still waits. No clock bounds it from above: a loaded machine makes the short one
    // later, never earlier, and only a time-out that is not the request's own ends both together.
    EXPECT_EQ(gameTimeout, std::chrono::milliseconds(5000));
    std::string longFailText;
    HttpViaWebRequest::Post(url, "{}", nullptr, [&](const std::string& t) { longFailText = t; });
    // Its connection is taken: its worker has read the time-out, which a worker reads as it begins.
    pollfd arriving{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&arriving, 1, 60000), 1) << "the long request never connected";
    const int longConnection = ::accept(fd, nullptr, nullptr);
    ASSERT_GE(longConnection, 0);
    HttpViaWebRequest::SetTimeout(std::chrono::milliseconds(50));
    std::string failText;
    const auto start = std::chrono::steady_clock::now();
    HttpViaWebRequest::Post(url, "{}", nullptr, [&](const std::string& t) { failText = t; });
    const bool done = PumpUntil([&] { return !failText.empty(); });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool longStillWaits = longFailText.empty();
    // Closing its connection ends the long one now.
    ::close(longConnection);
    ::close(fd);
    ASSERT_TRUE(done);
    EXPECT_NE(failText.find("timed out"), std::string::npos) << failText;
    EXPECT_GE(seconds, 0.045);
    EXPECT_TRUE(longStillWaits) << "the request with the long time-out ended with the short one: " << longFailText;
    EXPECT_TRUE(PumpUntil([&] { return !longFailText.empty(); })) << "the long request outlived its server";
}

TEST_F(HttpTransportTest, ABurstBeyondThePoolGrowsItAndTheRecordsStay)
{
    EXPECT_EQ(HttpResultCantainer::CacheCount(), static_cast<std::size_t>(HttpResult::cfg_CacheCount));
    int delivered = 0;
    for (int i = 0; i < 8; ++i) {
        HttpViaWebRequest::Get(
            scripted.Url("/delay?ms=200"), [&](const std::string&) { ++delivered; }, nullptr);
    }
    // All eight finish before the next frame, so eight records are out of the pool at once.
    ASSERT_TRUE(HttpViaWebRequest::WaitIdle(std::chrono::seconds(60)));
    EXPECT_EQ(HttpResultCantainer::CacheCount(), 0u);
    HttpResultCantainer::Tick();
    EXPECT_EQ(delivered, 8);
    EXPECT_EQ(HttpResultCantainer::CacheCount(), 8u);
    // Steady use afterwards takes records from the pool and makes no new ones.
    for (int i = 0; i < 3; ++i) {
        HttpViaWebRequest::Get(
            scripted.Url("/delay?ms=0"), [&](const std::string&) { ++delivered; }, nullptr);
    }
    ASSERT_TRUE(PumpUntil([&] { return delivered == 11; }));
    EXPECT_EQ(HttpResultCantainer::CacheCount(), 8u);
}

TEST_F(HttpTransportTest, AThrowingCallbackLeavesTheRestForTheNextFrame)
{
    int delivered = 0;
    HttpViaWebRequest::Get(
        scripted.Url("/delay?ms=0"), [&](const std::string&) { throw std::runtime_error("x"); }, nullptr);
    ASSERT_TRUE(HttpViaWebRequest::WaitIdle(std::chrono::seconds(60)));
    HttpViaWebRequest::Get(
        scripted.Url("/delay?ms=0"), [&](const std::string&) { ++delivered; }, nullptr);
    ASSERT_TRUE(HttpViaWebRequest::WaitIdle(std::chrono::seconds(60)));
    nettest::LogCapture log;
    HttpResultCantainer::Tick();
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(log.Has("callback failed"));
    HttpResultCantainer::Tick();  // the working lock was released on the way out
    EXPECT_EQ(delivered, 1);
}

TEST_F(HttpTransportTest, StressManyConcurrentRequestsEachDeliveredOnceOnTheMainThread)
{
    // Bounded: 400 requests against the local scripted server, some started from callbacks.
    constexpr int kTotal = 400;
    std::vector<int> hits(kTotal, 0);
    std::atomic<int> wrongThread{0};
    int delivered = 0;
    int started = 0;
    auto startOne = [&](auto& self) -> void {
        const int id = started++;
        const int ms = id % 7;
        HttpViaWebRequest::Get(
            scripted.Url("/delay?ms=" + std::to_string(ms) + "&tag=" + std::to_string(id)),
            [&, id, self](const std::string& text) {
                if (std::this_thread::get_id() != mainThread) {
                    ++wrongThread;
                }
                ++hits[static_cast<std::size_t>(std::stoi(text))];
                EXPECT_EQ(std::stoi(text), id);
                ++delivered;
                if (started < kTotal && id % 4 == 0) {
                    self(self);  // a callback starting a request while the drain holds the lock
                }
            },
            [&](const std::string& t) {
                ADD_FAILURE() << t;
                ++delivered;
            });
    };
    // The scripted server's listen queue is short (the library's default backlog): keep the
    // number of connections in flight small so the test measures our queues, not dropped SYNs.
    constexpr std::size_t kInFlight = 4;
    while (started < static_cast<int>(kInFlight)) {
        startOne(startOne);
    }
    ASSERT_TRUE(PumpUntil(
        [&] {
            while (started < kTotal && HttpViaWebRequest::InFlight() < kInFlight) {
                startOne(startOne);
            }
            return delivered == kTotal;
        },
        std::chrono::seconds(60)));
    EXPECT_EQ(wrongThread.load(), 0);
    for (int i = 0; i < kTotal; ++i) {
        EXPECT_EQ(hits[static_cast<std::size_t>(i)], 1) << i;
    }
    EXPECT_EQ(HttpResultCantainer::WorkingCount(), 0u);
}

}  // namespace
