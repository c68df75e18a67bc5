#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "server/GameServer.h"
#include "tests/server/TestClient.h"

namespace servertest {

#ifndef PEER_FLOOD_SCALE
#define PEER_FLOOD_SCALE 1
#endif
// Fewer requests where every call costs many times more (the sanitizers).
inline constexpr int kScale = PEER_FLOOD_SCALE;

inline int Code(const Json& reply)
{
    return reply.value("code", -1);
}

// The peer in-process on a database in a fresh folder of the test's own (named by the test and
// this process), with the test's count of worker threads; stopped and its folder removed after
// the test.
class PeerFixture : public ::testing::Test {
protected:
    PeerFixture(const std::string& folder, int threads) : mFolder(folder), mThreads(threads) {}

    void SetUp() override
    {
        mDir = std::filesystem::path(testing::TempDir()) / (mFolder + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(mDir);
        std::filesystem::create_directories(mDir);
        mOptions.signKey = kTestKey;
        mOptions.threads = mThreads;
        mOptions.dbPath = (mDir / "server.db").string();
    }
    void TearDown() override
    {
        mServer.Stop();
        std::filesystem::remove_all(mDir);
    }
    void Start() { ASSERT_TRUE(mServer.Start(mOptions)) << mServer.LastError(); }
    TestClient Client(const std::string& device) { return TestClient(mServer.port(), "/server/", device); }

    std::filesystem::path mDir;
    server::GameServer::Options mOptions;
    server::GameServer mServer;

private:
    std::string mFolder;
    int mThreads;
};

}  // namespace servertest
