/*
 * Pins down the texts and values that the date, duration, language and number helpers produce,
 * mostly as tables of input and expected output. Duration and number tests need no clock. Tests
 * that depend on the current time use the WallClock fixture, which fixes a UTC instant and a zone
 * offset so that local days and middays are predictable. The language table is global, so the test
 * that installs one removes it again.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/data/Clock.h"
#include "engine/data/DateTime.h"
#include "engine/data/Decimal.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/util/LanguageUtil.h"
#include "framework/util/StringUtil.h"

using engine::Clock;
using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using Lang = DateTimeUtil::TimeLanguage;
using Prec = DateTimeUtil::TimePrecision;

namespace {

// Pins the wall clock: a UTC instant and a local offset, restored after each test.
class WallClock : public ::testing::Test {
protected:
    void TearDown() override { Clock::ResetToSystem(); }

    // May be called several times within a test; the latest instant and offset apply until the
    // next call or TearDown.
    static void At(const DateTime& utc, int offsetHours)
    {
        Clock::SetFixedUtcNow(utc.Ticks());
        Clock::SetFixedLocalOffset(TimeSpan(offsetHours, 0, 0));
    }
};

// Parses a decimal from text, because some table values are too large for an integer type. A text
// that does not parse fails the test but does not stop it.
engine::Decimal Dec(const char* text)
{
    engine::Decimal value;
    EXPECT_TRUE(engine::Decimal::TryParse(text, value)) << text;
    return value;
}

/// One duration text: seconds, language and precision in, text out.
struct DurationCase {
    // Unsigned, so negative durations cannot be rows of these tables and are checked separately
    // below them.
    uint32_t sec;
    Lang language;
    Prec precision;
    const char* expected;
};

}  // namespace

// The number of fields depends on the size of the duration as well as on the precision. 90061 s is
// 1 day, 1 hour, 1 minute and 1 second: with Minute or Mutant the symbol text "1:01:01" means day,
// hour and minute. At 3661 s Mutant does show seconds, so the same shape "01:01:01" means hour,
// minute and second. A language or precision outside the enum gives an empty text.
TEST(DateTimeUtilTexts, SecondToString)
{
    const DurationCase cases[] = {
        {86400, Lang::Symbol, Prec::Second, "24:00:00"},  // 24 h still shows as hours
        {89999, Lang::Symbol, Prec::Second, "24:59:59"},
        {90000, Lang::Symbol, Prec::Second, "1:01:00:00"},  // days from 25 h on
        {90061, Lang::Character, Prec::Minute, "1天1小时1分钟"},
        {90061, Lang::Character, Prec::Second, "1天1小时1分钟1秒"},
        {90061, Lang::Symbol, Prec::Minute, "1:01:01"},
        {90061, Lang::Symbol, Prec::Mutant, "1:01:01"},
        {200000, Lang::Symbol, Prec::Second, "2:07:33:20"},
        {3600, Lang::Symbol, Prec::Minute, "01:00"},
        {3661, Lang::Symbol, Prec::Mutant, "01:01:01"},
        {3661, Lang::Character, Prec::Second, "1小时1分钟1秒"},
        {3661, Lang::Character, Prec::Minute, "1小时1分钟"},
        {59, Lang::Symbol, Prec::Second, "00:59"},
        {59, Lang::Symbol, Prec::Minute, "00"},
        {125, Lang::Character, Prec::Mutant, "2分钟5秒"},
        {0, Lang::Symbol, Prec::Second, "00:00"},
        {100, static_cast<Lang>(2), Prec::Second, ""},
        {100, Lang::Symbol, static_cast<Prec>(3), ""},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(DateTimeUtil::SecondToString(c.sec, c.language, c.precision), c.expected) << c.sec;
    }
    // Negative durations show as zero instead of wrapping to 136 years.
    EXPECT_EQ(DateTimeUtil::SecondToString(-5, Lang::Symbol, Prec::Second), "00:00");
    // The same duration as a plain int must give the same text as the uint32_t row in the table.
    EXPECT_EQ(DateTimeUtil::SecondToString(90000, Lang::Symbol, Prec::Second), "1:01:00:00");
}

// Hours are not capped here: 100000 s is 27 h, 46 min and 40 s. In symbol form Mutant shows all
// three fields even for 59 s, while Second leaves out the hours when they are zero. In character
// form zero hours are dropped but zero minutes stay if seconds follow.
TEST(DateTimeUtilTexts, SecondToStringNoDay)
{
    const DurationCase cases[] = {
        {59, Lang::Symbol, Prec::Mutant, "00:00:59"},
        {59, Lang::Symbol, Prec::Second, "00:59"},
        {59, Lang::Symbol, Prec::Minute, "00"},
        {59, Lang::Character, Prec::Mutant, "0分钟59秒"},
        {100000, Lang::Symbol, Prec::Second, "27:46:40"},
        {100000, Lang::Symbol, Prec::Minute, "27:46"},
        {100000, Lang::Character, Prec::Mutant, "27小时46分钟40秒"},
        {3600, Lang::Symbol, Prec::Mutant, "01:00:00"},
        {3599, Lang::Character, Prec::Minute, "59分钟"},
        {360000, Lang::Symbol, Prec::Second, "100:00:00"},
        {10, static_cast<Lang>(7), Prec::Second, ""},
        {10, Lang::Symbol, static_cast<Prec>(-1), ""},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(DateTimeUtil::SecondToStringNoDay(c.sec, c.language, c.precision), c.expected) << c.sec;
    }
    EXPECT_EQ(DateTimeUtil::SecondToStringNoDay(-1, Lang::Symbol, Prec::Mutant), "00:00:00");
}

// These formatters share one signature, so a single table can drive them through function
// pointers. Most results show the two largest units: 3725 s is 1 h 2 min 5 s and becomes hours and
// minutes. The two variants without seconds show a duration below a minute as "1分钟" instead of
// zero, and ForDay treats a negative duration as zero.
TEST(DateTimeUtilTexts, ChineseDurationTexts)
{
    struct Case {
        std::string (*format)(int64_t);
        int64_t sec;
        const char* expected;
    };
    const Case cases[] = {
        {DateTimeUtil::SecondToStringForTreasureChests, 3725, "01小时 02分钟"},
        {DateTimeUtil::SecondToStringForTreasureChests, 90000, "25小时 00分钟"},
        {DateTimeUtil::SecondToStringForTreasureChests, 125, "02分钟 05秒"},
        {DateTimeUtil::SecondToStringForTreasureChests, 7, "07秒"},
        {DateTimeUtil::SecondToStringNoDayNoSecond, 90000, "25小时 00分钟"},
        {DateTimeUtil::SecondToStringNoDayNoSecond, 59, "1分钟"},
        {DateTimeUtil::SecondToStringNoDayNoSecond, 600, "10分钟"},
        {DateTimeUtil::SecondToStringNoSecond, 30, "1分钟"},
        {DateTimeUtil::SecondToStringNoSecond, 90000, "01天 01小时"},
        {DateTimeUtil::SecondToStringNoSecond, 3660, "01小时 01分钟"},
        {DateTimeUtil::SecondToStringNoSecond, 300, "05分钟"},
        {DateTimeUtil::SecondToStringForDay, 30, "30秒"},
        {DateTimeUtil::SecondToStringForDay, 5, "05秒"},
        {DateTimeUtil::SecondToStringForDay, 65, "01分钟 05秒"},
        {DateTimeUtil::SecondToStringForDay, 86400, "01天 00小时"},
        {DateTimeUtil::SecondToStringForDay, -20, "00秒"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.format(c.sec), c.expected) << c.sec;
    }
}

TEST(DateTimeUtilTexts, NoZeroPartsUseTheLanguageTable)
{
    // Must run before SetTable: with no table the keys themselves appear as unit names.
    EXPECT_EQ(DateTimeUtil::SecondToStringNoSecondNoZero(90060), "1KEY_GIFT_DAY1KEY_GIFT_HOURS1KEY_GIFT_MINUTES");
    const std::map<std::string, std::string> table = {
        {"KEY_GIFT_DAY", "天"}, {"KEY_GIFT_HOURS", "小时"}, {"KEY_GIFT_MINUTES", "分钟"}};
    // The callback returns a pointer into the local map, or null for an unknown key. It holds the
    // map by reference, so it must be removed before the test ends.
    LanguageUtil::SetTable([&table](const std::string& key) -> const std::string* {
        auto it = table.find(key);
        return it == table.end() ? nullptr : &it->second;
    });
    EXPECT_EQ(DateTimeUtil::SecondToStringNoSecondNoZero(90060), "1天1小时1分钟");
    // Parts that are zero are left out: 172800 s is exactly two days. For 59 s no part remains and
    // the text is empty.
    EXPECT_EQ(DateTimeUtil::SecondToStringNoSecondNoZero(172800), "2天");
    EXPECT_EQ(DateTimeUtil::SecondToStringNoSecondNoZero(7260), "2小时1分钟");
    EXPECT_EQ(DateTimeUtil::SecondToStringNoSecondNoZero(59), "");
    EXPECT_EQ(LanguageUtil::GetLanguage("InitFailed"), "InitFailed");  // missing key: the key itself
    LanguageUtil::SetTable({});
    EXPECT_EQ(LanguageUtil::GetLanguage("KEY_GIFT_DAY"), "KEY_GIFT_DAY");
    EXPECT_FALSE(LanguageUtil::HasTable());
}

TEST(DateTimeUtilTexts, DateTexts)
{
    const DateTime moment(2024, 3, 5, 7, 8, 9);
    // The two spaces in the middle and the one at the end belong to the chat format.
    EXPECT_EQ(DateTimeUtil::DateTimeToStringForChat(moment), "2024/03/05  07:08:09 ");
    EXPECT_EQ(DateTimeUtil::DateTimeToAnnouncement(moment), "2024-03-05");
}

// GetTimeNow counts seconds from 1970 to the local wall-clock time. It equals a Unix timestamp
// just when the offset is zero; at +8 it is 28800 higher.
TEST_F(WallClock, LocalSecondsSince1970DependOnTheZone)
{
    const DateTime utc(2024, 1, 1, 0, 0, 0, DateTimeKind::Utc);
    const double utcSeconds = 1704067200.0;
    At(utc, 8);
    EXPECT_EQ(DateTimeUtil::GetTimeNow(), utcSeconds + 8 * 3600);
    At(utc, -5);
    EXPECT_EQ(DateTimeUtil::GetTimeNow(), utcSeconds - 5 * 3600);
    At(utc, 0);
    EXPECT_EQ(DateTimeUtil::GetTimeNow(), utcSeconds);

    // Halves round to even; the integer form truncates toward zero.
    struct Case {
        // A tick is 100 ns, so 15'000'000 ticks are 1.5 s: rounded to 2, truncated to 1. Exactly
        // 2.5 s rounds to 2, and one tick more gives 3.
        int64_t ticksFromOrigin;
        double rounded;
        int truncated;
    };
    const Case cases[] = {
        {5'000'000, 0, 0},  {15'000'000, 2, 1},    {25'000'000, 2, 2},
        {25'000'001, 3, 2}, {-15'000'000, -2, -1}, {-4'000'000, 0, 0},
    };
    for (const Case& c : cases) {
        const DateTime t = DateTimeUtil::originTime().AddTicks(c.ticksFromOrigin);
        EXPECT_EQ(DateTimeUtil::ConvertToDouble(t), c.rounded) << c.ticksFromOrigin;
        EXPECT_EQ(DateTimeUtil::GetUnixTimestampByDateTime(t), c.truncated) << c.ticksFromOrigin;
    }
    // The fraction is kept: 86400.25 s is one day and 250 ms after the origin.
    EXPECT_EQ(DateTimeUtil::GetDateTime(86400.25), DateTime(1970, 1, 2, 0, 0, 0, 250));
    EXPECT_EQ(DateTimeUtil::GetDateTime(utcSeconds), DateTime(2024, 1, 1));
    // The year 2100 lies about 4.1 billion seconds after 1970, beyond the int range, so the result
    // stops at INT_MAX.
    EXPECT_EQ(DateTimeUtil::GetUnixTimestampByDateTime(DateTime(2100, 1, 1)), INT_MAX);
}

// The argument of GetNextMiddayTime adds days to the next noon. One minute before noon that is
// today's noon, but at noon itself it is already tomorrow's.
TEST_F(WallClock, DaysMiddaysAndTimeFix)
{
    // 03:59 UTC is 11:59 at +8.
    At(DateTime(2024, 2, 28, 3, 59, 0, DateTimeKind::Utc), 8);
    EXPECT_EQ(DateTimeUtil::GetNextMiddayTime(0), DateTime(2024, 2, 28, 12, 0, 0));
    EXPECT_EQ(DateTimeUtil::GetNextMiddayTime(2), DateTime(2024, 3, 1, 12, 0, 0));  // leap year
    // 04:00 UTC is exactly 12:00 at +8.
    At(DateTime(2024, 2, 28, 4, 0, 0, DateTimeKind::Utc), 8);
    EXPECT_EQ(DateTimeUtil::GetNextMiddayTime(0), DateTime(2024, 2, 29, 12, 0, 0));

    // 16:30 UTC is 00:30 of the next local day at +8, still the same day at -5.
    At(DateTime(2024, 12, 31, 16, 30, 0, DateTimeKind::Utc), 8);
    EXPECT_EQ(DateTimeUtil::GetTomorrowZeroTime(), DateTime(2025, 1, 2));
    // With one argument the date is compared with the current local day; with two, the given dates
    // are compared with each other.
    EXPECT_TRUE(DateTimeUtil::GetIsSameDay(DateTime(2025, 1, 1, 23, 59, 59)));
    EXPECT_FALSE(DateTimeUtil::GetIsSameDay(DateTime(2024, 12, 31, 23, 59, 59)));
    At(DateTime(2024, 12, 31, 16, 30, 0, DateTimeKind::Utc), -5);
    EXPECT_EQ(DateTimeUtil::GetTomorrowZeroTime(), DateTime(2025, 1, 1));
    EXPECT_TRUE(DateTimeUtil::GetIsSameDay(DateTime(2024, 12, 31, 0, 0, 0)));
    EXPECT_TRUE(DateTimeUtil::GetIsSameDay(DateTime(2024, 1, 2, 5, 0, 0), DateTime(2024, 1, 2, 23, 0, 0)));
    // Dates that differ in one part only: the year, the month, the day.
    for (auto [other, same] : {std::pair{DateTime(2023, 1, 2), false},
                               {DateTime(2024, 2, 2), false},
                               {DateTime(2024, 1, 3), false},
                               {DateTime(2024, 1, 2, 23, 59, 59), true}}) {
        EXPECT_EQ(DateTimeUtil::GetIsSameDay(DateTime(2024, 1, 2), other), same) << other.ToIsoString();
    }

    // The clock still stands at 11:30:00 local time from the At call with -5. The result is now
    // minus the argument in seconds: positive for a moment in the past, negative for one in the
    // future.
    EXPECT_DOUBLE_EQ(DateTimeUtil::GetTimeFix(DateTime(2024, 12, 31, 11, 29, 58, 500)), 1.5);
    EXPECT_DOUBLE_EQ(DateTimeUtil::GetTimeFix(DateTime(2024, 12, 31, 11, 30, 30)), -30.0);
}

// Below 1000 the value is rounded to a whole number, and the suffix is chosen before rounding, so
// 999.5 becomes "1,000" and not "1K". From 1000 on it is scaled by a power of 1000 and cut to one
// decimal: 12345678 is 12.345678 million and gives "12.3M", and 999999 stays "999.9K". Negative
// values get no suffix, just thousands separators. AE is the last step reached, so 10^28 shows as
// "10AE".
TEST(StringUtilNumbers, FormatNumberToString)
{
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"0", "0"},
        {"999", "999"},
        {"999.4", "999"},
        {"999.5", "1,000"},  // rounds half away from zero below the first suffix
        {"1000", "1K"},
        {"1000.0", "1K"},
        {"1001", "1K"},
        {"1050", "1K"},  // one decimal by truncation, ".0" dropped
        {"1150", "1.1K"},
        {"1999", "1.9K"},
        {"999999", "999.9K"},
        {"1000000", "1M"},
        {"12345678", "12.3M"},
        {"1234567890123", "1.2T"},
        {"1000000000000000", "1AA"},
        {"1000000000000000000000000000", "1AE"},
        {"10000000000000000000000000000", "10AE"},
        {"79228162514264337593543950335", "79.2AE"},  // the largest decimal
        {"-5", "-5"},
        {"-5000", "-5,000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StringUtil::FormatNumberToString(Dec(c.value)), c.expected) << c.value;
    }
    EXPECT_EQ(StringUtil::FormatNumberToString(engine::Decimal::MaxValue), "79.2AE");
    // 1AE is 10^27, nine steps of a thousand, which matches index 9.
    EXPECT_STREQ(StringUtil::Range()[9].symbol, "AE");
}
