// The registry of the modules' resets: the last module added is reset first, and a module that
// registers again (a second start-up in one process) keeps its place and is reset once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/StaticResets.h"

using engine::StaticResets;

namespace {

TEST(StaticResetsTest, TheLastModuleAddedIsResetFirstAndARepeatedNameKeepsItsPlace)
{
    StaticResets resets;
    std::vector<std::string> ran;
    resets.Add("engine", [&] { ran.push_back("engine"); });
    resets.Add("framework", [&] { ran.push_back("framework"); });
    resets.Add("hall", [&] { ran.push_back("hall"); });
    // A second registration of a module, with another reset: it keeps its first place and reset.
    resets.Add("framework", [&] { ran.push_back("framework again"); });
    resets.Add("app", [&] { ran.push_back("app"); });

    resets.RunAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"app", "hall", "framework", "engine"}));
    EXPECT_EQ(resets.Names(), (std::vector<std::string>{"engine", "framework", "hall", "app"}));

    // Every run runs them all again, in the same order.
    ran.clear();
    resets.RunAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"app", "hall", "framework", "engine"}));
}

TEST(StaticResetsTest, AResetThatAddsAnotherModuleDoesNotRunItInTheSamePass)
{
    // A reset may register types again, and with them a reset not added before: the pass runs
    // the resets it started with, and the newcomer from the next pass on.
    StaticResets resets;
    std::vector<std::string> ran;
    resets.Add("engine", [&] { ran.push_back("engine"); });
    resets.Add("game", [&] {
        ran.push_back("game");
        resets.Add("late", [&] { ran.push_back("late"); });
    });
    resets.RunAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"game", "engine"}));
    ran.clear();
    resets.RunAll();
    EXPECT_EQ(ran, (std::vector<std::string>{"late", "game", "engine"}));
}

}  // namespace
