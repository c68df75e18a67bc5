// Which connection gives way when the peer's slots, or the bodies it is receiving, are full: of
// the address holding the most per player lately served from it, the one sending the least for
// the longest (a header still dripping, then a kept-alive one idle since its reply, then a body
// whose data came last longest ago), and never one of an address holding no more than the
// newcomer's. Each case fills a small peer exactly, then another address connects; the one that
// must go is closed and every other is still served.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::RawConnection;
using servertest::TestClient;

namespace {

using namespace std::chrono_literals;

// The peer's times, far out of reach: nothing here is closed by them.
constexpr auto kOutOfReach = 120s;
// A header not complete this long after its connection opened sends less than a client does.
constexpr auto kGrace = 1000ms;
const std::string kSwitchFile = "GET /web/config/android-1.0.5.json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

std::string PostHead(std::size_t length)
{
    return "POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n";
}

bool Answered(const std::string& reply, const char* status = "HTTP/1.1 200")
{
    return reply.rfind(status, 0) == 0;
}

class PeerGiveWayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mOptions.signKey = servertest::kTestKey;
        mOptions.threads = 4;
        mOptions.headerTime = kOutOfReach;
        mOptions.bodyTime = kOutOfReach;
        mOptions.requestSilenceSeconds = static_cast<unsigned>(kOutOfReach.count());
        // Bodies sent in parts with pauses between them stay: only the rules under test close.
        mOptions.minBodyBytesPerSecond = 0;
        mOptions.bodyRateGrace = kGrace;
    }
    void Start() { ASSERT_TRUE(mServer.Start(mOptions)) << mServer.LastError(); }

    /// A device logs in on its own kept-alive connection from `from`: a player the peer has served
    /// there, whose connection then idles.
    RawConnection Player(const std::string& from, const std::string& device)
    {
        RawConnection c(mServer.port(), from.c_str());
        const std::string login = TestClient(mServer.port(), "/server/", device).Sign("LOGIN");
        const bool sent = c.Send(PostHead(login.size()) + login);
        const std::string reply = sent ? c.ReadReply() : std::string();
        EXPECT_NE(reply.find("\"code\":200"), std::string::npos) << device << ": " << reply.substr(0, 120);
        return c;
    }

    /// A device logs in elsewhere (a phone on another network), then saves from `from` with its
    /// session on a kept-alive connection of its own, which then idles.
    RawConnection Roamer(const std::string& from, const std::string& device)
    {
        TestClient phone(mServer.port(), "/server/", device);
        phone.ConnectFrom("127.0.0.7");
        EXPECT_EQ(phone.Login().value("code", 0), 200) << device;
        RawConnection c(mServer.port(), from.c_str());
        // Numbers before the session, as the game's requests have them.
        const std::string save = phone.Sign("UPDATE_RANK", {{"rankType", 1}, {"rankScore", 10}});
        const std::string reply = c.Send(PostHead(save.size()) + save) ? c.ReadReply() : std::string();
        EXPECT_NE(reply.find("\"code\":200"), std::string::npos) << device << ": " << reply.substr(0, 120);
        return c;
    }

    server::GameServer::Options mOptions;
    server::GameServer mServer;
};

enum class Kind {
    Header,       // sends part of a header and no more
    Idle,         // answered once, then idle on its kept-alive connection
    Player,       // a LOGIN answered 200 from its address, then idle
    Roamer,       // logged in from another address, a save answered 200 from its own, then idle
    BodySilent,   // a body's first part, then nothing
    BodySending,  // a body's first part, and another just before the newcomer
};

struct Held {
    const char* from;
    Kind kind;
};

struct SlotCase {
    const char* what;
    std::vector<Held> held;
    // The one of `held` that gives way.
    std::size_t gives;
};

TEST_F(PeerGiveWayTest, FullSlotsTakeTheConnectionSendingTheLeastForTheLongest)
{
    const char* a = "127.0.0.2";
    const char* carrier = "127.0.0.3";
    const SlotCase cases[] = {
        {"a header dripped, then a body sending", {{a, Kind::Header}, {a, Kind::BodySending}}, 0},
        {"a body sending, then a kept-alive idle", {{a, Kind::BodySending}, {a, Kind::Idle}}, 1},
        {"a kept-alive idle, then a header dripped", {{a, Kind::Idle}, {a, Kind::Header}}, 1},
        {"two kept-alive, the first idle longer", {{a, Kind::Idle}, {a, Kind::Idle}}, 0},
        {"two headers, the first older", {{a, Kind::Header}, {a, Kind::Header}}, 0},
        {"two bodies, the first silent since its first part", {{a, Kind::BodySilent}, {a, Kind::BodySending}}, 0},
        // The carrier holds twice the dripper's slots for four times its players.
        {"a carrier's four players beside two headers of an address of none",
         {{carrier, Kind::Player},
          {carrier, Kind::Player},
          {carrier, Kind::Player},
          {carrier, Kind::Player},
          {a, Kind::Header},
          {a, Kind::Header}},
         4},
        // Players count where the peer serves them, not only where they logged in.
        {"a carrier's four players, logged in elsewhere, beside two headers of an address of none",
         {{carrier, Kind::Roamer},
          {carrier, Kind::Roamer},
          {carrier, Kind::Roamer},
          {carrier, Kind::Roamer},
          {a, Kind::Header},
          {a, Kind::Header}},
         4},
    };
    const std::string body = "{\"op\":\"" + std::string(2000, ' ') + "\"}";
    int device = 0;
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(c.what);
        mOptions.connectionSlots = c.held.size();
        mServer.Stop();
        Start();
        std::vector<RawConnection> held;
        for (const Held& h : c.held) {
            switch (h.kind) {
            case Kind::Header:
                held.emplace_back(mServer.port(), h.from);
                held.back().Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\n");
                break;
            case Kind::Idle:
                held.emplace_back(mServer.port(), h.from);
                ASSERT_TRUE(held.back().Send(kSwitchFile));
                ASSERT_TRUE(Answered(held.back().ReadReply()));
                break;
            case Kind::Player: held.push_back(Player(h.from, "device-give-way-" + std::to_string(device++))); break;
            case Kind::Roamer: held.push_back(Roamer(h.from, "device-give-way-" + std::to_string(device++))); break;
            case Kind::BodySilent:
            case Kind::BodySending:
                held.emplace_back(mServer.port(), h.from);
                held.back().Send(PostHead(body.size()) + body.substr(0, 1000));
                break;
            }
            // Each after the last, as the peer counts its times.
            std::this_thread::sleep_for(300ms);
        }
        // The headers are past a request's first moments, and the bodies sending send more.
        std::this_thread::sleep_for(kGrace);
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (c.held[i].kind == Kind::BodySending) held[i].Send(body.substr(1000, 500));
        }
        std::this_thread::sleep_for(300ms);

        // Another address connects: its request is served, and the one that gives way is closed.
        RawConnection newcomer(mServer.port(), "127.0.0.9");
        ASSERT_TRUE(newcomer.Send(kSwitchFile));
        EXPECT_TRUE(Answered(newcomer.ReadReply(10s))) << "the newcomer was not served";
        EXPECT_TRUE(held[c.gives].ClosedByPeer(10s)) << "held " << c.gives << " stayed";
        // Every other one is still served.
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (i == c.gives) continue;
            std::string reply;
            switch (c.held[i].kind) {
            case Kind::Header:
                // An empty body is no JSON: answered all the same.
                if (held[i].Send("Content-Length: 0\r\n\r\n")) reply = held[i].ReadReply(10s);
                break;
            case Kind::Idle:
            case Kind::Player:
            case Kind::Roamer:
                if (held[i].Send(kSwitchFile)) reply = held[i].ReadReply(10s);
                break;
            case Kind::BodySilent:
            case Kind::BodySending:
                if (held[i].Send(body.substr(c.held[i].kind == Kind::BodySending ? 1500 : 1000))) {
                    reply = held[i].ReadReply(10s);
                }
                break;
            }
            EXPECT_TRUE(Answered(reply)) << "held " << i << " was not served: " << reply.substr(0, 80);
        }
    }
}

TEST_F(PeerGiveWayTest, FullBodiesCloseTheQuietestBodyOfTheLargestHolderPerPlayer)
{
    // A megabyte of bodies in flight: parts of a few hundred kilobytes fill it.
    mOptions.bodiesInFlightBytes = 1024 * 1024;
    mOptions.connectionSlots = 64;
    struct Body {
        const char* from;
        std::size_t first;  // sent at once; the body is one byte longer
        bool sending;       // sends again just before the newcomer
    };
    struct Case {
        const char* what;
        int players;  // logged in from 127.0.0.3 first
        std::vector<Body> bodies;
        const char* newcomer;
        // The body that gives way; bodies.size() when none does and the newcomer gets 503.
        std::size_t gives;
    };
    const char* a = "127.0.0.2";
    const char* carrier = "127.0.0.3";
    const Case cases[] = {
        // Holding the most itself, an address's next body is refused; none of its own goes for it.
        {"one address fills them, its own next body", 0, {{a, 500000, false}, {a, 500000, false}}, a, 2},
        // The carrier holds the most bytes, the other the most per player.
        {"a carrier's four players beside an address of none",
         4,
         {{carrier, 190000, false},
          {carrier, 190000, false},
          {carrier, 190000, false},
          {carrier, 190000, false},
          {a, 230000, false}},
         "127.0.0.5",
         4},
        // The address holding the most gives up its silent body, not its larger one still sending.
        {"two bodies of the largest holder, the smaller silent",
         0,
         {{a, 200000, false}, {a, 300000, true}, {"127.0.0.4", 450000, false}},
         "127.0.0.5",
         0},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mServer.Stop();
        Start();
        std::vector<RawConnection> players;
        for (int p = 0; p < c.players; ++p) players.push_back(Player(carrier, "device-bodies-" + std::to_string(device++)));
        std::vector<RawConnection> bodies;
        for (const Body& b : c.bodies) {
            bodies.emplace_back(mServer.port(), b.from);
            ASSERT_TRUE(bodies.back().Send(PostHead(b.first + 1) + std::string(b.first - 1000, ' ')));
            std::this_thread::sleep_for(300ms);
        }
        // The rest of each first part goes now, so the sending ones sent last.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (!c.bodies[i].sending) bodies[i].Send(std::string(1000, ' '));
        }
        std::this_thread::sleep_for(300ms);
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (c.bodies[i].sending) bodies[i].Send(std::string(1000, ' '));
        }
        std::this_thread::sleep_for(kGrace);

        // A body of 100,000 bytes finds no room.
        RawConnection newcomer(mServer.port(), c.newcomer);
        ASSERT_TRUE(newcomer.Send(PostHead(100000)));
        newcomer.Send(std::string(100000, ' '));
        const std::string reply = newcomer.ReadReply(10s);
        if (c.gives == c.bodies.size()) {
            EXPECT_TRUE(Answered(reply, "HTTP/1.1 503")) << reply.substr(0, 80);
        } else {
            // Served: spaces are no JSON, answered 400 within an HTTP 200.
            EXPECT_TRUE(Answered(reply)) << "the newcomer's body was not taken in: " << reply.substr(0, 80);
            EXPECT_TRUE(bodies[c.gives].ClosedByPeer(10s)) << "body " << c.gives << " stayed";
        }
        // Every other body is taken in to its end.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            if (i == c.gives) continue;
            const std::string end = bodies[i].Send(" ") ? bodies[i].ReadReply(10s) : std::string();
            EXPECT_TRUE(Answered(end)) << "body " << i << " was not served: " << end.substr(0, 80);
        }
    }
}

}  // namespace
