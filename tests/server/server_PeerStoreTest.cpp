// What the peer's store costs the disk and the clients: at most one synced commit per request,
// shared by requests that arrive together; reads that never queue behind a write; and no reply
// before its commit, seen by killing the program and reading what it kept.

#include <sqlite3.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "tests/server/PeerFixture.h"
#include "tests/server/PeerProcess.h"
#include "tests/server/RawConnection.h"
#include "tests/server/TestClient.h"

using servertest::Code;
using servertest::Json;
using servertest::kScale;
using servertest::PeerProcess;
using servertest::RawConnection;
using servertest::TestClient;

namespace {

uint32_t BigEndian(const unsigned char* bytes)
{
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// Transactions committed to a write-ahead log so far: its frames that end a transaction (they
// carry the database size) and still belong to the log's current run (its salts). Each is one
// synced write of the log under synchronous=FULL.
int64_t WalCommits(const std::filesystem::path& wal)
{
    std::ifstream in(wal, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 32) {
        return 0;
    }
    const uint32_t pageSize = BigEndian(&bytes[8]);
    int64_t commits = 0;
    for (std::size_t frame = 32; frame + 24 + pageSize <= bytes.size(); frame += 24 + pageSize) {
        if (std::memcmp(&bytes[frame + 8], &bytes[16], 8) != 0) {
            break;
        }
        commits += BigEndian(&bytes[frame + 4]) != 0 ? 1 : 0;
    }
    return commits;
}

// Counts the transactions committed to a database's log from now on. It holds a read of the
// database open meanwhile: the log is then never restarted (and its frames overwritten) under the
// count, however many pages the writes take.
class CommitCounter {
public:
    explicit CommitCounter(const std::string& dbPath) : mWal(dbPath + "-wal")
    {
        if (sqlite3_open(dbPath.c_str(), &mDb) == SQLITE_OK) {
            sqlite3_exec(mDb, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
        }
        mStart = WalCommits(mWal);
    }
    ~CommitCounter()
    {
        sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(mDb);
    }
    CommitCounter(const CommitCounter&) = delete;
    CommitCounter& operator=(const CommitCounter&) = delete;
    int64_t Count() const { return WalCommits(mWal) - mStart; }

private:
    std::filesystem::path mWal;
    sqlite3* mDb = nullptr;
    int64_t mStart = 0;
};

class PeerStoreTest : public servertest::PeerFixture {
protected:
    PeerStoreTest() : PeerFixture("peer-store", 8) {}
    void SetUp() override
    {
        PeerFixture::SetUp();
        Start();
    }
    // A device that has logged in and created its record.
    std::unique_ptr<TestClient> Player(const std::string& device)
    {
        auto client = std::make_unique<TestClient>(mServer.port(), "/server/", device);
        EXPECT_EQ(Code(client->Login()), 200);
        EXPECT_EQ(Code(client->Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"CharName", "p"}, {"Stage", 9}})), 200);
        return client;
    }
};

TEST_F(PeerStoreTest, EveryRequestCostsAtMostOneSyncedCommitAndOnlyForWhatItChanges)
{
    TestClient player = Client("device-commits");
    struct Case {
        const char* what;
        std::function<Json()> send;
        int code;
        int64_t commits;  // at most
    };
    const Case cases[] = {
        {"LOGIN of a new device", [&] { return player.Login(); }, 200, 1},
        {"LOGIN of a known device", [&] { return player.Login(); }, 200, 0},
        {"CREATE",
         [&] {
             return player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 2}, {"CharName", "c"}});
         },
         200, 1},
        {"CREATE over the record",
         [&] {
             return player.Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}});
         },
         409, 0},
        {"UPLOAD",
         [&] {
             return player.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 3}});
         },
         200, 1},
        {"the same UPLOAD again", [&] { return player.Resend(); }, 200, 0},
        {"UPLOAD with device ids",
         [&] {
             return player.Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 4}, {"idfa", "i"}, {"gaid", "g"}});
         },
         200, 1},
        // The advertising ids are taken and dropped: no path reads them.
        {"UPLOAD of device ids alone",
         [&] {
             return player.Send("UPLOAD", {{"idfa", "j"}, {"gaid", "h"}});
         },
         200, 0},
        {"UPLOAD of a key that is no field",
         [&] {
             return player.Send("UPLOAD", {{"Uid", 0}, {"Evil", 1}});
         },
         422, 0},
        {"UPDATE_RANK",
         [&] {
             return player.Send("UPDATE_RANK", {{"rankType", 1}, {"rankScore", 50}});
         },
         200, 1},
        {"SYSLOG",
         [&] {
             return player.Send("SYSLOG", {{"logType", "t"}, {"n", 1}});
         },
         200, 1},
        {"GET_RANK",
         [&] {
             return player.Send("GET_RANK", {{"rankType", 1}});
         },
         200, 0},
        {"GET_SIGNIN", [&] { return player.Send("GET_SIGNIN"); }, 200, 0},
        {"GET_SERVER_TIME", [&] { return player.Send("GET_SERVER_TIME"); }, 200, 0},
    };
    for (const Case& c : cases) {
        const CommitCounter commits(mOptions.dbPath);
        const Json reply = c.send();
        EXPECT_EQ(Code(reply), c.code) << c.what << ": " << reply.dump();
        EXPECT_LE(commits.Count(), c.commits) << c.what;
    }
    const Json record = Json::parse(*mServer.PlayerRecordJson("device-commits"));
    EXPECT_EQ(record.value("CharLevel", 0), 4) << "each write was stored";
    EXPECT_EQ(mServer.RankScore("device-commits", 1), 50);
    EXPECT_EQ(mServer.LogCount(), 1);
}

// Another program holds the database's write lock while a test runs, as a slow disk holds a
// commit: the peer's next commit waits for it.
class DiskHold {
public:
    explicit DiskHold(const std::string& dbPath)
    {
        held = sqlite3_open(dbPath.c_str(), &mDb) == SQLITE_OK &&
               sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~DiskHold() { Release(); }
    DiskHold(const DiskHold&) = delete;
    DiskHold& operator=(const DiskHold&) = delete;
    void Release()
    {
        if (mDb != nullptr) {
            sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(mDb);
            mDb = nullptr;
        }
    }
    bool held = false;

private:
    sqlite3* mDb = nullptr;
};

TEST_F(PeerStoreTest, RequestsArrivingWhileACommitIsOnItsWayShareTheNextEachWithItsOwnAnswer)
{
    std::vector<std::unique_ptr<TestClient>> players;
    for (int i = 0; i < 6; ++i) {
        players.push_back(Player("device-group-" + std::to_string(i)));
    }
    TestClient newcomer = Client("device-group-new");
    ASSERT_EQ(Code(newcomer.Login()), 200);
    // Each on a connection of its own: a request waiting for its commit holds the event thread
    // that serves its connection, so the next ones are taken by the others.
    auto again = [this](const TestClient& player) {
        auto client = std::make_unique<TestClient>(mServer.port(), "/server/", player.device());
        client->SetSession(player.session());
        return client;
    };
    struct Case {
        const char* what;
        std::unique_ptr<TestClient> client;
        std::string op;
        Json data;
        int code;
    };
    std::vector<Case> cases;
    cases.push_back({"UPLOAD", again(*players[0]), "UPLOAD", {{"Uid", 0}, {"Gem", 5}}, 200});
    cases.push_back({"UPLOAD", again(*players[1]), "UPLOAD", {{"Uid", 0}, {"Gem", 6}, {"idfa", "a"}}, 200});
    cases.push_back({"CREATE over a record", again(*players[2]), "CREATE", {{"Uid", 0}, {"CharLevel", 9}}, 409});
    cases.push_back({"UPDATE_RANK", again(*players[3]), "UPDATE_RANK", {{"rankType", 2}, {"rankScore", 8}}, 200});
    cases.push_back({"partial UPLOAD before CREATE", again(newcomer), "UPLOAD", {{"Uid", 0}, {"Gem", 1}}, 412});
    cases.push_back({"SYSLOG", again(*players[4]), "SYSLOG", {{"logType", "t"}}, 200});
    cases.push_back(
        {"record over its cap", again(*players[5]), "UPLOAD", {{"Uid", 0}, {"KV", std::string(1024 * 1024, 'k')}}, 413});
    const CommitCounter counter(mOptions.dbPath);
    DiskHold disk(mOptions.dbPath);
    ASSERT_TRUE(disk.held);
    std::vector<Json> replies(cases.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        threads.emplace_back([&, i] { replies[i] = cases[i].client->Send(cases[i].op, cases[i].data); });
        // The first is the commit on its way; the others arrive while it waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 200 : 40));
    }
    // Long enough for the last to reach the store on a loaded machine, well within the 5 s a write
    // waits for the database.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    disk.Release();
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(Code(replies[i]), cases[i].code) << cases[i].what << ": " << replies[i].dump();
    }
    // Five of them write: the first alone, the rest together once it is done.
    const int64_t commits = counter.Count();
    EXPECT_LT(commits, 5) << commits << " commits for 5 writes";
    EXPECT_GE(commits, 1);
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-group-0")).value("Gem", 0), 5);
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-group-1")).value("Gem", 0), 6);
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-group-2")).value("CharLevel", 0), 1);
    EXPECT_EQ(mServer.RankScore("device-group-3", 2), 8);
    EXPECT_EQ(*mServer.PlayerRecordJson("device-group-new"), "{}");
    EXPECT_EQ(mServer.LogCount(), 1);
    EXPECT_FALSE(Json::parse(*mServer.PlayerRecordJson("device-group-5")).contains("KV"));
}

TEST_F(PeerStoreTest, ReadsAreAnsweredWhileAWriteWaitsForTheDisk)
{
    auto writer = Player("device-writer");
    auto reader = Player("device-reader");
    ASSERT_EQ(Code(reader->Send("UPDATE_RANK", {{"rankType", 2}, {"rankScore", 7}})), 200);
    DiskHold disk(mOptions.dbPath);
    ASSERT_TRUE(disk.held);
    std::atomic<bool> uploadAnswered{false};
    int uploadCode = 0;
    std::thread upload([&] {
        uploadCode = Code(writer->Send("UPLOAD", {{"Uid", 0}, {"CharLevel", 5}}));
        uploadAnswered = true;
    });
    // Time for the upload to reach the store (a reader that would queue behind it then shows).
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // On connections of their own: the upload holds the event thread that serves its connection.
    TestClient boardReader = Client("device-reader");
    boardReader.SetSession(reader->session());
    const Json board = boardReader.Send("GET_RANK", {{"rankType", 2}});
    // A LOGIN of a second of its own (the first may share this one and get its reply again).
    servertest::Tamper earlier;
    earlier.timestamp = std::to_string(servertest::NowSeconds() - 7);
    const Json login = Client("device-reader").Send("LOGIN", Json::object(), earlier);
    const bool answeredFirst = !uploadAnswered;
    disk.Release();
    upload.join();
    EXPECT_TRUE(answeredFirst) << "the reads waited for the write";
    EXPECT_EQ(Code(board), 200) << board.dump();
    ASSERT_EQ(board["data"]["infos"].size(), 1u) << board.dump();
    EXPECT_EQ(board["data"]["infos"][0].value("score", 0), 7);
    EXPECT_EQ(Code(login), 200) << login.dump();
    EXPECT_EQ(login["data"].value("CharLevel", 0), 1) << login.dump();
    EXPECT_EQ(uploadCode, 200) << "the write went on once the disk was free";
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-writer")).value("CharLevel", 0), 5);
}

// One event thread for every connection: a write that waited for its commit on that thread would
// leave every other client unanswered until the disk was free.
class PeerOneThreadTest : public PeerStoreTest {
protected:
    void SetUp() override
    {
        servertest::PeerFixture::SetUp();
        mOptions.threads = 1;
        Start();
    }
};

TEST_F(PeerOneThreadTest, WritesWaitingForTheDiskHoldNoThreadAndStillShareOneCommit)
{
    std::vector<std::unique_ptr<TestClient>> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(Player("device-wait-" + std::to_string(i)));
    }
    auto reader = Player("device-wait-reader");
    const CommitCounter counter(mOptions.dbPath);
    DiskHold disk(mOptions.dbPath);
    ASSERT_TRUE(disk.held);
    std::atomic<int> uploadsAnswered{0};
    std::vector<int> codes(players.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < players.size(); ++i) {
        threads.emplace_back([&, i] {
            codes[i] = Code(players[i]->Send("UPLOAD", {{"Uid", 0}, {"Gem", 40 + static_cast<int>(i)}}));
            ++uploadsAnswered;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 200 : 40));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Others on the same thread meanwhile: a query, a LOGIN of a known device, a refused write.
    const Json time = reader->Send("GET_SERVER_TIME");
    const Json login = Client("device-wait-reader").Login();
    const Json refused = reader->Send("UPLOAD", {{"Uid", 0}, {"Evil", 1}});
    const int answeredBefore = uploadsAnswered;
    disk.Release();
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(Code(time), 200) << time.dump();
    EXPECT_EQ(Code(login), 200) << login.dump();
    EXPECT_EQ(Code(refused), 422) << refused.dump();
    EXPECT_EQ(answeredBefore, 0) << "an upload was answered before its commit could be on disk";
    for (std::size_t i = 0; i < players.size(); ++i) {
        EXPECT_EQ(codes[i], 200) << "upload " << i;
        EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson(players[i]->device())).value("Gem", 0), 40 + static_cast<int>(i));
    }
    // The first alone, the four that came while it waited in one more.
    EXPECT_LE(counter.Count(), 2);
}

// A client that leaves while its write waits for the disk: the commit still wakes its event
// thread for the other writes that waited there.
TEST_F(PeerOneThreadTest, AWriteWhoseClientLeftWhileItWaitedHoldsUpNoOther)
{
    auto gone = Player("device-gone");
    auto stays = Player("device-stays");
    stays->SetTimeout(std::chrono::seconds(15));
    DiskHold disk(mOptions.dbPath);
    ASSERT_TRUE(disk.held);
    {
        RawConnection raw(mServer.port());
        const std::string body = gone->Sign("UPLOAD", {{"Uid", 0}, {"Gem", 1}});
        ASSERT_TRUE(
            raw.Send("POST /server/ HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     "Content-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n" + body));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    int code = 0;
    std::thread second([&] { code = Code(stays->Send("UPLOAD", {{"Uid", 0}, {"Gem", 2}})); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    disk.Release();
    second.join();
    EXPECT_EQ(code, 200) << "the write of the client that stayed was never answered";
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-stays")).value("Gem", 0), 2);
}

TEST_F(PeerStoreTest, StoppingWhileWritesWaitForTheDiskAnswersEachAndKeepsWhatWasAnswered)
{
    std::vector<std::unique_ptr<TestClient>> players;
    for (int i = 0; i < 4; ++i) {
        players.push_back(Player("device-stop-" + std::to_string(i)));
    }
    DiskHold disk(mOptions.dbPath);
    ASSERT_TRUE(disk.held);
    std::vector<Json> replies(players.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < players.size(); ++i) {
        threads.emplace_back([&, i] {
            replies[i] = players[i]->Send("UPLOAD", {{"Uid", 0}, {"Gem", 70 + static_cast<int>(i)}});
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The disk comes free while the peer stops: what waited is committed and answered first.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        disk.Release();
    });
    mServer.Stop();
    release.join();
    for (auto& thread : threads) thread.join();
    Start();
    for (std::size_t i = 0; i < players.size(); ++i) {
        const int code = Code(replies[i]);
        EXPECT_TRUE(code == 200 || code == 500) << "upload " << i << ": " << replies[i].dump();
        const Json record = Json::parse(*mServer.PlayerRecordJson(players[i]->device()));
        if (code == 200) {
            EXPECT_EQ(record.value("Gem", 0), 70 + static_cast<int>(i)) << "upload " << i << " answered, then lost";
        }
    }
}

// The disk refuses to grow the peer's log past `bytes` from the log's present end (0: not one
// byte more), as a full disk does: a file-size limit on this process, its signal ignored, so a
// write past it fails with "File too large". Lifted when it goes.
class DiskFull {
public:
    DiskFull(const std::string& dbPath, std::uintmax_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        std::error_code error;
        const std::uintmax_t wal = std::filesystem::file_size(dbPath + "-wal", error);
        const rlimit limit{static_cast<rlim_t>((error ? 0 : wal) + bytes), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskFull() { Lift(); }
    DiskFull(const DiskFull&) = delete;
    DiskFull& operator=(const DiskFull&) = delete;
    void Lift()
    {
        const rlimit any{RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &any);
    }
};

// Sends each upload from a connection of its own, one after the other while the database is held
// (the first then waits for its commit alone and the rest arrive together behind it), each
// gapsMs[i] after the one before; `during` runs first. The replies, in order.
std::vector<Json> UploadTogether(const std::vector<TestClient*>& players, const std::vector<Json>& uploads,
                                 const std::vector<int>& gapsMs, const std::string& dbPath, int port,
                                 const std::function<void()>& during)
{
    std::vector<std::unique_ptr<TestClient>> own;
    std::vector<std::string> bodies;
    for (std::size_t i = 0; i < players.size(); ++i) {
        own.push_back(std::make_unique<TestClient>(port, "/server/", players[i]->device()));
        own.back()->SetSession(players[i]->session());
        // Signed before: a large body takes the sanitizers' client a while.
        bodies.push_back(own.back()->Sign("UPLOAD", uploads[i]));
    }
    DiskHold disk(dbPath);
    EXPECT_TRUE(disk.held);
    during();
    std::vector<Json> replies(players.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(gapsMs[i]));
        }
        threads.emplace_back([&, i] { replies[i] = TestClient::Parse(own[i]->PostRaw(bodies[i]).second); });
    }
    // Long enough for the last to reach the store on a loaded machine, well within the 5 s the
    // first waits for the database.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    disk.Release();
    for (auto& thread : threads) thread.join();
    return replies;
}

TEST_F(PeerStoreTest, ACommitTheDiskRefusesAnswersEveryWriteOfItsGroupWithAnErrorAndKeepsNone)
{
    std::vector<std::unique_ptr<TestClient>> players;
    std::vector<TestClient*> senders;
    std::vector<Json> uploads;
    for (int i = 0; i < 5; ++i) {
        players.push_back(Player("device-full-" + std::to_string(i)));
        senders.push_back(players.back().get());
        uploads.push_back({{"Uid", 0}, {"Gem", 100 + i}});
    }
    std::unique_ptr<DiskFull> full;
    const std::vector<Json> replies =
        UploadTogether(senders, uploads, {0, 300, 100, 100, 100}, mOptions.dbPath, mServer.port(),
                       [&] { full = std::make_unique<DiskFull>(mOptions.dbPath, 0); });
    full.reset();
    for (std::size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(Code(replies[i]), 500) << "upload " << i << ": " << replies[i].dump();
    }
    // The space is back: the next write is stored again.
    ASSERT_EQ(Code(players[0]->Send("UPLOAD", {{"Uid", 0}, {"Stage", 11}})), 200);
    mServer.Stop();
    Start();
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Json login = Client(players[i]->device()).Login();
        ASSERT_EQ(Code(login), 200) << login.dump();
        EXPECT_FALSE(login["data"].contains("Gem")) << "player " << i << " kept a refused upload: " << login.dump();
    }
    EXPECT_EQ(Json::parse(*mServer.PlayerRecordJson("device-full-0")).value("Stage", 0), 11);
}

// Three large uploads in one transaction (together within the bytes one may take) fill the store's
// page cache (2000 KiB), which then writes pages to the log before the commit; the disk refuses them
// and the error ends the whole transaction. The two that finished their own part before it went
// with it; the write after them commits alone.
TEST_F(PeerStoreTest, WritesThatADiskErrorTookWithItsTransactionAreAnsweredAsFailedAndTheRestGoOn)
{
    std::vector<std::unique_ptr<TestClient>> players;
    std::vector<TestClient*> senders;
    std::vector<Json> uploads;
    const auto add = [&](const std::string& device, Json upload) {
        players.push_back(Player(device));
        senders.push_back(players.back().get());
        uploads.push_back(std::move(upload));
    };
    add("device-abort-first", {{"Uid", 0}, {"Gem", 1}});
    for (int i = 0; i < 3; ++i) {
        add("device-abort-large-" + std::to_string(i), {{"Uid", 0}, {"KV", std::string(680 * 1024, 'a' + i)}});
    }
    add("device-abort-after", {{"Uid", 0}, {"Gem", 3}});
    // The large ones in any order (the third ends the transaction), the last well after them: a
    // large body takes a while to reach the store, under the sanitizers longer.
    const std::vector<int> gaps = {0, 300, 50, 50, 500 * kScale};
    // Room for a few small commits past the log's end, none for a cache of pages.
    std::unique_ptr<DiskFull> full;
    std::unique_ptr<CommitCounter> counter;
    const std::vector<Json> replies = UploadTogether(senders, uploads, gaps, mOptions.dbPath, mServer.port(), [&] {
        counter = std::make_unique<CommitCounter>(mOptions.dbPath);  // no log restart meanwhile
        full = std::make_unique<DiskFull>(mOptions.dbPath, 64 * 1024);
    });
    full.reset();
    counter.reset();
    const std::vector<int> expected = {200, 500, 500, 500, 200};
    for (std::size_t i = 0; i < replies.size(); ++i) {
        EXPECT_EQ(Code(replies[i]), expected[i]) << players[i]->device() << ": " << replies[i].dump().substr(0, 200);
    }
    mServer.Stop();
    Start();
    for (std::size_t i = 0; i < players.size(); ++i) {
        const Json record = Json::parse(*mServer.PlayerRecordJson(players[i]->device()));
        const bool kept = record.contains("Gem") || record.contains("KV");
        EXPECT_EQ(kept, expected[i] == 200) << players[i]->device() << " after the restart";
    }
}

// The program's own count of event threads.
class PeerManyThreadsTest : public PeerStoreTest {
protected:
    void SetUp() override
    {
        servertest::PeerFixture::SetUp();
        mOptions.threads = 32;
        Start();
    }
};

// Players sending records near their cap, four behind each of 64 connections as fast as answered,
// pile large writes up before the commit thread. A bystander's small save beside them must still be
// answered well within the game's 5 s.
TEST_F(PeerManyThreadsTest, ASmallUploadWhileLargeOnesPileUpIsAnsweredWithinASecond)
{
    constexpr int kConnections = 64 / kScale;
    constexpr int kPlayersEach = 4;
    const std::string large(1000 * 1024, 'L');
    std::vector<std::vector<std::unique_ptr<TestClient>>> players(kConnections);
    {
        std::vector<std::thread> logins;
        for (int c = 0; c < kConnections; ++c) {
            logins.emplace_back([&, c] {
                for (int p = 0; p < kPlayersEach; ++p) {
                    players[c].push_back(Player("device-large-" + std::to_string(c) + "-" + std::to_string(p)));
                }
            });
        }
        for (auto& thread : logins) thread.join();
    }
    auto bystander = Player("device-bystander");
    TestClient saver = Client("device-bystander");
    saver.SetSession(bystander->session());
    saver.ConnectFrom("127.0.0.2");

    std::atomic<bool> stop{false};
    std::atomic<int> largeStored{0};
    std::vector<std::thread> senders;
    for (int k = 0; k < kConnections; ++k) {
        senders.emplace_back([&, k] {
            TestClient connection(mServer.port(), "/server/", "device-large-connection");
            for (int n = 0; !stop; ++n) {
                TestClient& player = *players[k][static_cast<std::size_t>(n % kPlayersEach)];
                const std::string body = player.Sign("UPLOAD", {{"Uid", 0}, {"KV", large}, {"Gem", n}});
                if (Code(TestClient::Parse(connection.PostRaw(body).second)) == 200) {
                    ++largeStored;
                }
            }
        });
    }
    // The large ones are flowing before the bystander saves. The sanitizers' builds run every step
    // several times slower, beside each other's tests, and build and check these bodies in this
    // very process: there they need only be flowing, and the time is judged in the normal build.
    constexpr bool kTimed = kScale == 1;
    const int flowingAt = kTimed ? kConnections : 1;
    const auto flowing = std::chrono::steady_clock::now() + std::chrono::seconds(30 * kScale);
    while (largeStored < flowingAt && std::chrono::steady_clock::now() < flowing) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int storedBefore = largeStored;
    std::vector<int> codes;
    std::vector<double> seconds;
    for (int i = 0; i < 20; ++i) {
        const auto start = std::chrono::steady_clock::now();
        codes.push_back(Code(saver.Send("UPLOAD", {{"Uid", 0}, {"Gem", i}})));
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const int storedDuring = largeStored - storedBefore;
    stop = true;
    for (auto& thread : senders) thread.join();

    EXPECT_GE(storedBefore, flowingAt) << "the large uploads never got going";
    // A few a second on a loaded machine keep the commits of large ones coming.
    EXPECT_GE(storedDuring, kTimed ? kConnections / 4 : 1) << "the large uploads stopped while the bystander saved";
    double slowest = 0.0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(codes[i], 200) << "save " << i;
        slowest = std::max(slowest, seconds[i]);
    }
    // Within a second, all but one: a loaded machine's scheduler alone once held one save 0.99 s
    // (before the mend most took over a second, the slowest 1.8-4.6 s), and that one within two.
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    const double secondSlowest = sorted[sorted.size() - 2];
    if (kTimed) {
        EXPECT_LT(secondSlowest, 1.0) << "small saves took " << secondSlowest << " s and more beside " << storedDuring
                                      << " large uploads stored";
        EXPECT_LT(slowest, 2.0) << "the slowest small save took " << slowest << " s";
    }
    std::printf("the slowest small save %.3f s beside %d large uploads stored; each:", slowest, storedDuring);
    for (double s : seconds) std::printf(" %.3f", s);
    std::printf("\n");
}

// Each player uploads a growing count as fast as it is answered until the program is killed;
// after the restart every count that was answered is in the database.
TEST(PeerStoreKill, EveryAcknowledgedUploadIsKeptThroughAKill)
{
    PeerProcess peer;
    ASSERT_TRUE(peer.Start());
    constexpr int kPlayers = 16;
    std::vector<std::unique_ptr<TestClient>> clients;
    for (int i = 0; i < kPlayers; ++i) {
        clients.push_back(std::make_unique<TestClient>(peer.port(), "/server/", "device-kill-" + std::to_string(i)));
        ASSERT_EQ(Code(clients.back()->Login()), 200);
        ASSERT_EQ(Code(clients.back()->Send("CREATE", {{"Uid", 0}, {"CharLevel", 1}, {"Gem", 0}})), 200);
    }
    std::vector<std::atomic<int64_t>> acknowledged(kPlayers);
    std::atomic<int> total{0};
    std::atomic<int> refused{0};
    std::atomic<int> refusedCode{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            for (int64_t n = 1;; ++n) {
                const Json reply = clients[static_cast<std::size_t>(i)]->Send("UPLOAD", {{"Uid", 0}, {"Gem", n}});
                if (reply.contains("transport")) {
                    return;  // the program is gone
                }
                if (Code(reply) != 200) {
                    refusedCode = Code(reply);
                    ++refused;
                    return;
                }
                acknowledged[static_cast<std::size_t>(i)] = n;
                ++total;
            }
        });
    }
    // Killed in the middle of the uploads, with every player's next one on its way.
    while (total < 400 / kScale && refused == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    peer.Kill();
    for (auto& thread : threads) thread.join();
    ASSERT_EQ(refused.load(), 0) << "code " << refusedCode.load();
    clients.clear();

    ASSERT_TRUE(peer.Start());
    for (int i = 0; i < kPlayers; ++i) {
        TestClient again(peer.port(), "/server/", "device-kill-" + std::to_string(i));
        const Json login = again.Login();
        ASSERT_EQ(Code(login), 200) << login.dump();
        EXPECT_GE(login["data"].value("Gem", int64_t{0}), acknowledged[static_cast<std::size_t>(i)].load())
            << "player " << i << ": an answered upload is missing";
    }
}

}  // namespace
