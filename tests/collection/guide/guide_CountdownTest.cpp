// The countdown label: "mm:ss" once a second down to "00:00", then it stops; added seconds
// lengthen a running countdown.

#include "tests/framework/ui/dialogs_World.h"

#include <gtest/gtest.h>

#include "collection/board/TimeCountdown.h"
#include "engine/ui/text/Text.h"

namespace {

using dialogstest::DialogWorld;

struct Countdown {
    DialogWorld world;
    TimeCountdown* countdown = nullptr;
    engine::Text* label = nullptr;
    Countdown()
    {
        engine::RectTransform* rect = world.Rect("Countdown", ViewLayer::Base, {0, 0}, {200, 60});
        label = rect->gameObject()->AddComponent<engine::Text>();
        countdown = rect->gameObject()->AddComponent<TimeCountdown>();
        countdown->TimeLabel = engine::Ref<engine::Text>(label);
    }
    /// The label after each second of frames, until it stops changing for two seconds.
    std::vector<std::string> Shown(int seconds)
    {
        std::vector<std::string> seen{label->text()};
        for (int s = 0; s < seconds; ++s) {
            DialogWorld::Frames(10, 0.1);
            if (seen.back() != label->text()) seen.push_back(label->text());
        }
        return seen;
    }
};

TEST(TimeCountdown, SixtyFiveSecondsShowOneMinuteFiveDownToZeroAndStop)
{
    Countdown c;
    dialogstest::LogCapture log;
    c.countdown->StartCountdown(65);
    const std::vector<std::string> seen = c.Shown(70);
    ASSERT_EQ(seen.size(), 66u);
    EXPECT_EQ(seen.front(), "01:05");
    EXPECT_EQ(seen[1], "01:04");
    EXPECT_EQ(seen[5], "01:00");
    EXPECT_EQ(seen[6], "00:59");
    EXPECT_EQ(seen.back(), "00:00");
    EXPECT_EQ(c.countdown->leftSecond, -1);
    EXPECT_EQ(c.countdown->routineCount(), 0);
    EXPECT_EQ(log.Count("this.leftSecond is 65"), 1);
    EXPECT_EQ(log.Count("timeStr is 01:05"), 1);
}

TEST(TimeCountdown, FormatsWholeMinutesAndAddedSecondsLengthenARunningCountdown)
{
    Countdown c;
    const std::pair<int, const char*> cases[] = {{0, "00:00"},    {9, "00:09"},    {60, "01:00"},
                                                 {3599, "59:59"}, {3600, "60:00"}, {6000, "100:00"}};
    for (const auto& [seconds, text] : cases) {
        c.countdown->leftSecond = seconds;
        EXPECT_EQ(c.countdown->FormatTime(), text) << seconds;
    }

    c.countdown->StartCountdown(2);
    c.countdown->AddSecond(3);
    const std::vector<std::string> seen = c.Shown(8);
    // The first label was written before the added seconds; the countdown then runs from 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"00:02", "00:04", "00:03", "00:02", "00:01", "00:00"}));

    // Starting again while running restarts from the new time, counting once per second.
    c.countdown->StartCountdown(3);
    DialogWorld::Frames(10, 0.1);
    c.countdown->StartCountdown(3);
    EXPECT_EQ(c.countdown->routineCount(), 1);
    EXPECT_EQ(c.Shown(5).back(), "00:00");
}

}  // namespace
