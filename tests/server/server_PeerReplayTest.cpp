// What the peer keeps of the requests it applied: a request sent again after the peer restarted
// changes nothing; an address making many players is limited in the players it makes, and a full
// cache gives up the largest holder's oldest entries first; an entry lives as long as its
// timestamp is accepted, whatever the peer's clock. The memory of requests given up early, alone
// on a small whole and the clock it is told, through floods of any length.

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "server/ReplayCache.h"
#include "tests/server/PeerFixture.h"
#include "tests/server/TestClient.h"

using servertest::Code;
using servertest::Json;
using servertest::kScale;
using servertest::TestClient;

namespace {

const char* Said(server::ReplayCache::State state)
{
    using State = server::ReplayCache::State;
    return state == State::Run ? "run" : state == State::Replay ? "replay" : "full";
}

class PeerReplayTest : public servertest::PeerFixture {
protected:
    PeerReplayTest() : PeerFixture("peer-replay", 2) {}
    void Restart()
    {
        mServer.Stop();
        Start();
    }
};

TEST_F(PeerReplayTest, ARequestSentAgainAfterARestartChangesNothing)
{
    Start();
    TestClient player = Client("device-replayed");
    const Json first = player.Login();
    ASSERT_EQ(Code(first), 200);
    ASSERT_EQ(Code(player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 3}, {"CharName", "first"}})), 200);
    const std::string create = player.LastBody();
    ASSERT_EQ(Code(player.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 4}})), 200);
    const std::string upload = player.LastBody();
    const std::string record = *mServer.PlayerRecordJson("device-replayed");
    Restart();
    // Once more after a second restart: what the peer keeps survives more than one.
    for (int round = 0; round < 2; ++round, Restart()) {
        SCOPED_TRACE("round " + std::to_string(round));
        TestClient thief = Client("device-replayed");
        // Its session is of before the restart: no session outlives one, so nothing that changes a
        // record is applied again (and the peer need keep nothing of it on disk).
        for (const std::string* body : {&create, &upload}) {
            EXPECT_EQ(Code(TestClient::Parse(thief.PostRaw(*body).second)), 205);
        }
        EXPECT_EQ(*mServer.PlayerRecordJson("device-replayed"), record);
    }
    // The player itself logs in anew as always (a LOGIN of its own second: the first may share this one).
    servertest::Tamper later;
    later.timestamp = std::to_string(servertest::NowSeconds() + 1);
    EXPECT_EQ(Code(Client("device-replayed").Send("LOGIN", Json::object(), later)), 200);
}

TEST_F(PeerReplayTest, OneAddressMakingManyPlayersIsLimitedInPlayersAndGivesWayFirst)
{
    // Fewer players than it makes hold the whole (in the normal build).
    constexpr int kQuota = 1000 / kScale - 50;
    mOptions.replyCacheBytes = 1024 * 1024;
    mOptions.newPlayersPerAddressPerHour = kQuota;
    Start();
    TestClient neighbour = Client("device-neighbour");
    const Json login = neighbour.Login();
    ASSERT_EQ(Code(login), 200);
    const std::string loginBody = neighbour.LastBody();
    // Every LOGIN a new player, each within its own share: the address makes its quota of
    // players, then is refused more (429), while what they keep fills the whole and past.
    int made = 0, tooMany = 0;
    for (int i = 0; i < kQuota + 100; ++i) {
        TestClient player(mServer.port(), "/server/", "made-" + std::to_string(i));
        player.ConnectFrom("127.0.0.2");
        const int code = Code(player.Login());
        ASSERT_TRUE(code == 200 || code == 429) << code;
        (code == 200 ? made : tooMany)++;
        if (code == 200) {
            ASSERT_EQ(Code(player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}})), 200);
        }
    }
    // The quota refills as the seconds pass: a player or two more.
    EXPECT_GE(made, kQuota);
    EXPECT_LE(made, kQuota + 5);
    EXPECT_GE(tooMany, 95);
    // Others, old and new, are answered as always, and the neighbour's kept reply is still its
    // first: the address that made the players gave way.
    EXPECT_EQ(TestClient::Parse(neighbour.PostRaw(loginBody).second), login);
    EXPECT_EQ(Code(neighbour.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 2}})), 412);
    EXPECT_EQ(Code(Client("device-newcomer").Login()), 200);
}

TEST_F(PeerReplayTest, MoreAddressesThanTheWholeHoldsLeaveRoomForANewcomer)
{
    // Thousands of new players: no disk needed. A player's share (a 512th) holds its saves.
    mOptions.dbPath.clear();
    mOptions.replyCacheBytes = 1024 * 1024;
    Start();
    // A player saves twice before the crowd comes.
    TestClient early = Client("device-early");
    early.ConnectFrom("127.0.5.1");
    ASSERT_EQ(Code(early.Login()), 200);
    ASSERT_EQ(Code(early.Send("CREATE", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "100"}})), 200);
    const Json firstSave = early.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "200"}});
    ASSERT_EQ(Code(firstSave), 200);
    const std::string oldSave = early.LastBody();
    ASSERT_EQ(Code(early.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "300"}})), 200);
    // Its address makes players up to its share as well, so that it is among the largest.
    for (int i = 0; i < 20; ++i) {
        TestClient player = Client("early-" + std::to_string(i));
        player.ConnectFrom("127.0.5.1");
        if (Code(player.Login()) != 200) break;
    }
    // Every address makes new players until its own share is refused: together far more than the
    // whole holds, so the largest give up their oldest entries.
    int made = 0;
    for (int a = 0; a < 200; ++a) {
        for (int i = 0; i < 20; ++i) {
            TestClient player = Client("crowd-" + std::to_string(a) + "-" + std::to_string(i));
            player.ConnectFrom("127.0.3." + std::to_string(1 + a));
            const int code = Code(player.Login());
            ASSERT_TRUE(code == 200 || code == 503) << code;
            if (code == 503) break;
            ++made;
        }
    }
    std::printf("%d players made by 200 addresses\n", made);
    // A newcomer from yet another address is answered, and so is its repeat, with the first reply.
    TestClient newcomer = Client("device-late");
    newcomer.ConnectFrom("127.0.4.1");
    const Json first = newcomer.Login();
    ASSERT_EQ(Code(first), 200);
    EXPECT_EQ(newcomer.Resend(), first);
    // Its address is among the largest now and its first entries were given up: the old save sent
    // again gets its first reply (from the database) or, while its address is as large as any,
    // 503; it never rolls the record back.
    const Json again = TestClient::Parse(early.PostRaw(oldSave).second);
    EXPECT_TRUE(again == firstSave || Code(again) == 503) << again.dump();
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-early"))["GoldStr"], "300");
}

TEST_F(PeerReplayTest, ASaveWhoseEntryWasGivenUpEarlyIsNeverAppliedAgain)
{
    mOptions.dbPath.clear();
    mOptions.replyCacheBytes = 1024 * 1024;
    Start();
    // A player saves once, then its address makes players up to its share: the largest holder.
    TestClient early = Client("device-given-up");
    early.ConnectFrom("127.0.6.1");
    ASSERT_EQ(Code(early.Login()), 200);
    ASSERT_EQ(Code(early.Send("CREATE", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "100"}})), 200);
    const Json firstSave = early.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "200"}});
    ASSERT_EQ(Code(firstSave), 200);
    const std::string oldSave = early.LastBody();
    for (int i = 0; i < 40; ++i) {
        TestClient player = Client("given-up-" + std::to_string(i));
        player.ConnectFrom("127.0.6.1");
        if (Code(player.Login()) != 200) break;
    }
    // Many addresses with a few players each fill the whole: every claim past it makes the largest
    // holder give up its oldest entries, the player's save among them, long before they expire.
    for (int a = 0; a < 700; ++a) {
        const std::string address = "127.1." + std::to_string(a / 250) + "." + std::to_string(1 + a % 250);
        for (int i = 0; i < 3; ++i) {
            TestClient player = Client("filler-" + std::to_string(a) + "-" + std::to_string(i));
            player.ConnectFrom(address);
            const int code = Code(player.Login());
            ASSERT_TRUE(code == 200 || code == 503) << code;
        }
    }
    // The player saves anew from another network, with its session.
    TestClient moved = Client("device-given-up");
    moved.ConnectFrom("127.0.6.2");
    moved.SetSession(early.session());
    ASSERT_EQ(Code(moved.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "300"}})), 200);
    // The old save sent again from an address with room: its first reply or 503, never applied.
    TestClient replayer = Client("device-given-up");
    replayer.ConnectFrom("127.0.6.3");
    const Json again = TestClient::Parse(replayer.PostRaw(oldSave).second);
    EXPECT_TRUE(again == firstSave || Code(again) == 503) << again.dump();
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-given-up"))["GoldStr"].get<std::string>(), "300")
        << "the old save was applied again";
    // The peer's clock moved on since (the window with it, the old save still inside it): the
    // save's life counts differently now, and it is still refused.
    mServer.SetClockOffset(std::chrono::seconds(200));
    const Json moved200 = TestClient::Parse(replayer.PostRaw(oldSave).second);
    EXPECT_EQ(Code(moved200), 503) << moved200.dump();
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-given-up"))["GoldStr"].get<std::string>(), "300")
        << "the old save was applied again once the clock moved";
    // A newcomer is still answered: the whole makes room for it.
    TestClient newcomer = Client("device-after");
    newcomer.ConnectFrom("127.0.6.4");
    EXPECT_EQ(Code(newcomer.Login()), 200);
}

TEST_F(PeerReplayTest, AFullCacheGivesUpTheLargestHoldersOldestEntriesFirst)
{
    mOptions.dbPath.clear();
    mOptions.replyCacheBytes = 1024 * 1024;
    Start();
    // A small holder: one player who logs in and makes its record.
    TestClient small = Client("device-small");
    small.ConnectFrom("127.0.7.1");
    const Json smallLogin = small.Login();
    ASSERT_EQ(Code(smallLogin), 200);
    const std::string smallLoginBody = small.LastBody();
    const Json smallCreate = small.Send("CREATE", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "100"}});
    ASSERT_EQ(Code(smallCreate), 200);
    const std::string smallCreateBody = small.LastBody();
    // The largest holder: an address that makes many players, oldest first.
    std::vector<std::pair<std::string, Json>> large;
    for (int i = 0; i < 150; ++i) {
        TestClient player = Client("large-" + std::to_string(i));
        player.ConnectFrom("127.0.7.2");
        const Json reply = player.Login();
        ASSERT_EQ(Code(reply), 200);
        large.emplace_back(player.LastBody(), reply);
    }
    TestClient largeAgain = Client("large-again");
    largeAgain.ConnectFrom("127.0.7.2");
    const auto again = [&](TestClient& client, const std::string& body) {
        return TestClient::Parse(client.PostRaw(body).second);
    };
    // Addresses of four players each (more than the small holder, far less than the largest)
    // until the whole is past full and the largest holder's oldest entry has gone.
    std::pair<std::string, Json> firstFiller;
    int fillers = 0;
    for (; fillers < 2000 && again(largeAgain, large.front().first) == large.front().second; ++fillers) {
        const std::string address = "127.3." + std::to_string(fillers / 200) + "." + std::to_string(1 + fillers % 200);
        for (int p = 0; p < 4; ++p) {
            TestClient player = Client("filler-" + std::to_string(fillers) + "-" + std::to_string(p));
            player.ConnectFrom(address);
            const Json reply = player.Login();
            ASSERT_EQ(Code(reply), 200) << reply.dump();
            if (firstFiller.first.empty()) firstFiller = {player.LastBody(), reply};
        }
    }
    std::printf("the largest holder's first entry went after %d other addresses\n", fillers);
    ASSERT_LT(fillers, 2000) << "the largest holder's oldest entry was never given up";
    // Given up: refused, never run again. Its newest entries, and everyone else's, still give
    // their first replies.
    EXPECT_EQ(Code(again(largeAgain, large.front().first)), 503);
    EXPECT_EQ(again(largeAgain, large.back().first), large.back().second) << "the largest holder's newest went";
    TestClient fillerAgain = Client("filler-again");
    fillerAgain.ConnectFrom("127.3.0.1");
    EXPECT_EQ(again(fillerAgain, firstFiller.first), firstFiller.second) << "a smaller holder's entry went";
    EXPECT_EQ(again(small, smallLoginBody), smallLogin) << "the small holder's entry went";
    EXPECT_EQ(again(small, smallCreateBody), smallCreate) << "the small holder's entry went";
}

TEST_F(PeerReplayTest, AnEntryLivesAsLongAsItsTimestampOnAPeerClockBehind)
{
    // The peer's clock an hour behind the machine's: the window is on the peer's clock, the
    // entries' lives on the machine's, so an entry must live as long as its timestamp is accepted.
    mOptions.dbPath.clear();
    mOptions.clockOffsetSeconds = -3600;
    Start();
    TestClient player = Client("device-behind");
    int64_t used = 0;
    const auto onPeerClock = [&] {
        servertest::Tamper tamper;
        tamper.timestamp = std::to_string(servertest::NowSeconds() - 3600 - used++);
        return tamper;
    };
    const Json login = player.Send("LOGIN", Json::object(), onPeerClock());
    ASSERT_EQ(Code(login), 200) << login.dump();
    player.SetSession(login["data"].value("token", ""));
    ASSERT_EQ(Code(player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "100"}}, onPeerClock())), 200);
    const Json oldSave = player.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "200"}}, onPeerClock());
    ASSERT_EQ(Code(oldSave), 200);
    const std::string oldBody = player.LastBody();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(Code(player.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 3}, {"GoldStr", "300"}}, onPeerClock())), 200);
    // The old save sent again seconds later: its first reply, the newer record kept.
    EXPECT_EQ(TestClient::Parse(player.PostRaw(oldBody).second), oldSave);
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-behind"))["GoldStr"], "300");
}

TEST_F(PeerReplayTest, APlayerPastItsShareGivesUpItsOwnEntriesNotItsNeighbours)
{
    // 8 KiB a player. Behind one carrier address two neighbours log in and make their records;
    // then a player of the same address logs in, makes a record of 7 KiB and logs in again: that
    // reply takes it past its share (it asked room for its largest so far, a small one).
    mOptions.dbPath.clear();
    mOptions.replyCacheBytes = 4 * 1024 * 1024;
    Start();
    const std::string carrier = "127.0.9.1";
    struct Kept {
        std::string body;
        Json reply;
    };
    std::vector<Kept> neighbours;
    for (const char* device : {"device-neighbour-a", "device-neighbour-b"}) {
        TestClient neighbour = Client(device);
        neighbour.ConnectFrom(carrier);
        const Json login = neighbour.Login();
        ASSERT_EQ(Code(login), 200);
        neighbours.push_back({neighbour.LastBody(), login});
        const Json create = neighbour.Send("CREATE", {{"Uid", 0}, {"CharLevel", 2}, {"GoldStr", "10"}});
        ASSERT_EQ(Code(create), 200);
        neighbours.push_back({neighbour.LastBody(), create});
    }
    TestClient large = Client("device-large-record");
    large.ConnectFrom(carrier);
    ASSERT_EQ(Code(large.Login()), 200);
    const std::string firstLogin = large.LastBody();
    ASSERT_EQ(Code(large.Send("CREATE", {{"Uid", 0}, {"CharLevel", 2}, {"KV", std::string(7 * 1024, 'k')}})), 200);
    servertest::Tamper later;
    later.timestamp = std::to_string(servertest::NowSeconds() + 1);
    const Json secondLogin = large.Send("LOGIN", Json::object(), later);
    ASSERT_EQ(Code(secondLogin), 200) << secondLogin.dump();
    // It gave up its own oldest entry; every neighbour's entry still gives its first reply.
    TestClient again = Client("device-again");
    again.ConnectFrom(carrier);
    for (const Kept& kept : neighbours) {
        EXPECT_EQ(TestClient::Parse(again.PostRaw(kept.body).second), kept.reply) << "a neighbour's kept reply went";
    }
    EXPECT_EQ(Code(TestClient::Parse(again.PostRaw(firstLogin).second)), 503) << "its own oldest entry was kept";
}

// The replies kept for repeats alone, on a small whole, at the times it is told: what a flood of any
// length leaves of the shares and of the requests given up early.
class GivenUpMemoryTest : public ::testing::Test {
protected:
    using State = server::ReplayCache::State;
    static constexpr int64_t kWindow = 300;

    // A request stamped `stamp`, claimed at `now`; a claim that runs is finished and kept.
    State Send(const std::string& signature, const std::string& owner, const std::string& address, int64_t now,
               int64_t stamp)
    {
        std::string reply;
        const State state = mCache.Begin(signature, owner, address, now, stamp, stamp + kWindow + 1, reply);
        if (state == State::Run) mCache.Finish(signature, "{\"code\":200,\"data\":{}}", true);
        return state;
    }

    // 8 MiB in all, 16 KiB a player: 256 addresses of four players each want twice the whole.
    server::ReplayCache mCache{8u * 1024u * 1024u, 16u * 1024u};
};

TEST_F(GivenUpMemoryTest, AFloodOfAnyLengthLeavesSharesServedAndGivenUpRequestsRefused)
{
    // 256 addresses of four players each send new requests stamped at the window's far end (kept
    // ten minutes), 14,000 a second for longer than an entry lives: more given up within one
    // entry's life than any count sized for a rate. Meanwhile a player of its own address saves
    // every 10 s, and a player behind a flooding address sends three requests in one second every
    // 10 s (its entries go with its address's oldest, so the next of the same second must tell
    // them apart).
    // (A sixteenth as many under the sanitizers, whose every call costs many times more: the count
    // past any bound is the normal build's to show.)
    constexpr int kAddresses = 256, kPlayers = 4, kPerSecond = 14000 / (kScale * kScale), kSeconds = 620;
    constexpr int64_t kStart = 100000;
    struct Sample {
        std::string signature, owner, address;
        int64_t sent, stamp;
    };
    std::vector<Sample> samples;
    int refusedWithinShare = 0;
    std::string firstRefused;
    long flood = 0;
    const auto within = [&](State state, const std::string& what, int64_t second) {
        if (state == State::Run) return;
        if (refusedWithinShare++ == 0) firstRefused = what + " at second " + std::to_string(second);
    };
    for (int64_t second = 0; second < kSeconds; ++second) {
        const int64_t now = kStart + second;
        for (int i = 0; i < kPerSecond; ++i, ++flood) {
            const int a = static_cast<int>(flood % kAddresses), p = static_cast<int>(flood / kAddresses % kPlayers);
            const std::string signature = "flood-" + std::to_string(flood);
            const std::string owner = "player f" + std::to_string(a) + "-" + std::to_string(p);
            const std::string address = "a" + std::to_string(a);
            ASSERT_NE(Send(signature, owner, address, now, now + kWindow), State::Replay) << signature;
            if (second == 5 && i < 8) samples.push_back({signature, owner, address, now, now + kWindow});
        }
        if (second == 5) {
            // A player behind a flooding address saves once, stamped at the window's far end, and is
            // not heard from again: its entry goes with its address's oldest.
            within(Send("quiet-5", "player quiet", "a1", now, now + kWindow), "the quiet player", second);
            samples.push_back({"quiet-5", "player quiet", "a1", now, now + kWindow});
        }
        // Requests given up early, sent again seconds to ten minutes on, while their stamps are
        // still accepted: none runs a second time.
        for (const Sample& sample : samples) {
            for (const int64_t age : {2, 60, 300, 600}) {
                if (second == (sample.sent - kStart) + age && now - kWindow <= sample.stamp) {
                    const State state = Send(sample.signature, sample.owner, sample.address, now, sample.stamp);
                    EXPECT_NE(state, State::Run) << sample.signature << " ran again " << age << " s after it was sent";
                    // Long given up by then (the whole turns over within seconds): refused.
                    if (age >= 60) {
                        EXPECT_STREQ(Said(state), "full") << sample.signature << " at " << age << " s";
                    }
                }
            }
        }
        if (second % 10 != 0) continue;
        const std::string n = std::to_string(second);
        within(Send("own-" + n, "player own", "own address", now, now), "the player of its own address", second);
        for (int k = 0; k < 3; ++k) {
            const std::string signature = "carrier-" + n + "-" + std::to_string(k);
            within(Send(signature, "player carrier", "a0", now, now), "the player behind a flooding address", second);
            if (second == 0) samples.push_back({signature, "player carrier", "a0", now, now});
        }
    }
    std::printf("%ld flood requests; %zu players remembered for what they gave up\n", flood, mCache.evicted());
    EXPECT_EQ(refusedWithinShare, 0) << "first refused: " << firstRefused;
    EXPECT_LE(mCache.bytes(), 8u * 1024u * 1024u);
}

TEST_F(GivenUpMemoryTest, TenMinutesOfEntriesExpiringAtOnceGoWhileClaimsGoOn)
{
    // 20,000 entries of players who left; ten minutes on (a clock step, a crowd gone) every one has
    // expired, and claims of four threads go on meanwhile (fewer than it takes slices to drop them
    // all): each claim drops a slice of them, the cache's own thread the rest, and none of the new
    // ones is lost.
    constexpr int kLeft = 20000, kThreads = 4, kEach = 5;
    constexpr int64_t kStart = 5000;
    for (int i = 0; i < kLeft; ++i) {
        ASSERT_EQ(Send("left-" + std::to_string(i), "player left-" + std::to_string(i), "a" + std::to_string(i % 64), kStart,
                       kStart),
                  State::Run);
    }
    const int64_t later = kStart + 700;
    std::vector<std::thread> claims;
    for (int t = 0; t < kThreads; ++t) {
        claims.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                const std::string n = std::to_string(t) + "-" + std::to_string(i);
                EXPECT_EQ(Send("new-" + n, "player new-" + n, "b" + std::to_string(t), later, later), State::Run) << n;
            }
        });
    }
    for (auto& thread : claims) thread.join();
    // The cache's thread finishes within moments; a wait on the wall, bounded well past them.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (mCache.size() != kThreads * kEach && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(mCache.size(), static_cast<std::size_t>(kThreads * kEach)) << "expired entries left behind";
    std::string reply;
    EXPECT_STREQ(Said(mCache.Begin("new-0-0", "player new-0-0", "b0", later, later, later + kWindow + 1, reply)), "replay");
}

}  // namespace
