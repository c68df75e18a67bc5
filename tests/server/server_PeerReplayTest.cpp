// What the peer keeps of the requests it applied: a request sent again after the peer restarted
// changes nothing, and one address making many players fills only its own share of the replies
// kept for repeats.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "tests/server/PeerFixture.h"
#include "tests/server/TestClient.h"

using servertest::Code;
using servertest::Json;
using servertest::kScale;
using servertest::TestClient;

namespace {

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

TEST_F(PeerReplayTest, OneAddressMakingManyPlayersFillsOnlyItsOwnShare)
{
    // An address's share (a 128th) holds a dozen new players.
    mOptions.replyCacheBytes = 1024 * 1024;
    Start();
    TestClient neighbour = Client("device-neighbour");
    ASSERT_EQ(Code(neighbour.Login()), 200);
    // Every LOGIN a new player, each within its own share and within the address's new-player
    // quota: enough of them to fill every reply the peer keeps.
    int refused = 0;
    for (int i = 0; i < 1000 / kScale; ++i) {
        TestClient made(mServer.port(), "/server/", "made-" + std::to_string(i));
        made.ConnectFrom("127.0.0.2");
        const int code = Code(made.Login());
        ASSERT_TRUE(code == 200 || code == 503) << code;
        refused += code == 503 ? 1 : 0;
    }
    EXPECT_GT(refused, 0) << "the address's share is full";
    // Players of other addresses, old and new, are answered as always.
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
    // A newcomer is still answered: the whole makes room for it.
    TestClient newcomer = Client("device-after");
    newcomer.ConnectFrom("127.0.6.4");
    EXPECT_EQ(Code(newcomer.Login()), 200);
}

} // namespace
