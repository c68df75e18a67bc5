// Texts from outside built to cost time to read: LOGIN replies with a million-element array or
// hundreds of thousands of repeats of one key, and saves whose lists hold 100,000 entries. Each is
// read, refused or cut on the way to the hall without a frame that stalls: the longest frame of
// the boot stays within 0.2 s (of the main thread's processor time) of the longest frame of the
// same boot with plain texts.

#include "tests/support/GameWorld.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include <time.h>

#include "data/net/NetSender.h"
#include "data/net/ServerDef.h"
#include "data/player/ClientDataManager.h"
#include "engine/settings/Settings.h"
#include "framework/util/StorageUtil.h"
#include "tests/support/LocalServer.h"

namespace {

/// Seconds of processor time the calling thread has used: a frame's own work, whatever else the
/// machine runs (wall time there grows with the load).
double ThreadSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

/// The longest frame may grow by this much (seconds of processor time) for a hostile text. The
/// instrumented build reads some texts thirty times slower on a loaded machine: there the bound only
/// catches a cost that grows with the square of the text (those took minutes there).
#if defined(__SANITIZE_ADDRESS__)
constexpr double kAllowance = 20.0;
#else
constexpr double kAllowance = 0.2;
#endif

/// `count` entries "<i><inner>" joined by sep, numbered from 1.
std::string Entries(int count, const std::string& inner, char sep)
{
    std::string out;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out += sep;
        out += std::to_string(i) + inner;
    }
    return out;
}

std::string Repeats(int count, const std::string& member)
{
    std::string out;
    for (int i = 0; i < count; ++i) out += "," + member;
    return out;
}

/// Answers LOGIN with one text and every other command with a plain success.
class LoginReplyServer {
public:
    explicit LoginReplyServer(std::string reply) : mReply(std::move(reply))
    {
        mLocal.http.Post("/server/", [this](const httplib::Request& req, httplib::Response& res) {
            const bool login = req.body.find("\"op\":\"LOGIN\"") != std::string::npos;
            res.set_content(login ? mReply : std::string(R"({"code":200,"msg":"ok"})"), "application/json");
        });
        mLocal.Listen();
    }
    std::string Url() const { return mLocal.Url("/server/"); }

private:
    std::string mReply;
    gametest::LocalServer mLocal;
};

/// Boots a world to the hall with the LOGIN answered by `reply` (none: no server) and the save
/// holding `record` (none: a new player), until the reply is handled and 2 s more; the longest
/// frame's processor time on the main thread, in seconds.
double LongestBootFrame(const std::string& reply, const std::string& record)
{
    std::unique_ptr<LoginReplyServer> server;
    if (!reply.empty()) server = std::make_unique<LoginReplyServer>(reply);
    // Frames do not wait for the transfer of a long reply: only the main thread's work counts.
    gametest::WorldOptions options = gametest::WithoutPeer();
    options.settleRequests = false;
    gametest::GameWorld world(options);
    if (server) {
        engine::Settings::Global().Set("ServerURL_Dis_Belvane", server->Url());
        ServerDef::ResetForTests();
    }
    if (!record.empty()) {
        EXPECT_TRUE(StorageUtil::Save(ClientDataManager::FileName, R"({"PlayerData":{)" + record + "}}"));
    }
    double longest = 0.0;
    double last = ThreadSeconds();
    world.SetAfterFrame([&] {
        const double now = ThreadSeconds();
        longest = std::max(longest, now - last);
        last = now;
    });
    EXPECT_TRUE(world.BootToHall());
    if (server) {
        world.RunUntil([] { return NetSender::LoginState != NetSender::SenderLoginState::NotLogin; }, 100000,
                       "the LOGIN reply");
    }
    world.RunSeconds(2.0);
    world.SetAfterFrame({});
    return longest;
}

/// The shorter of two boots' longest frames: a stall of the game shows in both, a moment the
/// machine gave the test no processor seldom hits both.
double LongestFrameOfTwoBoots(const std::string& reply, const std::string& record)
{
    return std::min(LongestBootFrame(reply, record), LongestBootFrame(reply, record));
}

TEST(HostileText, LongArraysRepeatedKeysAndLongListsReachTheHallWithoutAStall)
{
    const std::string login = R"({"code":200,"msg":"ok","data":{"uid":10001,"CharLevel":2)";
    const std::string listed = R"("Uid":0,"CharLevel":2,"GuideStep":5)";
    // The plain boots first: they also read the shipped tables that every later world reuses.
    const double plainReply = LongestFrameOfTwoBoots(login + "}}", "");
    const double plainSave = LongestFrameOfTwoBoots("", listed);
    std::printf("longest frame of a plain boot: %.3f s (a reply), %.3f s (a save)\n", plainReply, plainSave);

    struct Case {
        const char* name;
        std::string reply;
        std::string record;
    };
    const std::string mixMap = Entries(100000, ",1", '|');
    const Case cases[] = {
        {"a reply with a million-element array and 100,000 repeated keys",
         login + R"(,"big":[)" + Entries(1000000, "", ',') + "]" + Repeats(100000, R"("r":1.5)") + "}}", ""},
        {"a reply repeating one key 500,000 times", login + Repeats(500000, R"("GoldStr":"1")") + "}}", ""},
        // Every repeat lets go of the texts kept for the earlier value's numbers, not of all of them.
        {"a reply with 10,000 fractions before 100,000 repeats of a key",
         login + R"(,"f":[)" + Entries(10000, ".5", ',') + "]" + Repeats(100000, R"("r":1.5)") + "}}", ""},
        {"a save with 100,000 entries in TaskTotalMixData", "", listed + R"(,"TaskTotalMixData":")" + mixMap + "\""},
        // Five more lists at once, as long as the read limit of a save allows.
        {"a save with 60,000 entries in five other lists", "",
         listed + R"(,"TaskDailyMixData":")" + Entries(60000, ",1", '|') + R"(","GunBuyCntDicStr":")" +
             Entries(60000, ",1", '|') + R"(","AchieveTaskDoneList":")" + Entries(60000, "", '|') +
             R"(","TotalPendantIdList":")" + Entries(60000, "_1", '|') + R"(","UnlockWeaEffL":")" + Entries(60000, "", '|') +
             "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double longest = LongestFrameOfTwoBoots(c.reply, c.record);
        const double plain = c.reply.empty() ? plainSave : plainReply;
        std::printf("%s: longest frame %.3f s, %.3f s over the plain boot\n", c.name, longest, longest - plain);
        EXPECT_LT(longest - plain, kAllowance);
    }
}

}  // namespace
