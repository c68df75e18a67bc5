// DateTime, TimeSpan and Clock: calendar arithmetic, the ISO texts of records under injected
// time zones (including historic offsets and summer time) and the injectable clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "engine/data/Clock.h"
#include "engine/data/DateTime.h"
#include "format_fixture.h"

using namespace engine;

namespace {

// Ticks of a date given by its parts, at midnight unless a time is given. Parts that form no date
// give 0 instead of an error, so a mistyped date would go unnoticed here.
int64_t Ticks(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime(y, mo, d, h, mi, s).Ticks();
}

// Asia/Shanghai as the fixture's date tables have it: local mean time (+08:05, seconds dropped)
// before 1901, +08:00 after, and +09:00 during the 1986-1991 summers (from 02:00 standard time
// on the first date to 02:00 summer time on the second).
TimeSpan ShanghaiOffset(int64_t utc)
{
    const TimeSpan standard(8, 0, 0);
    // The change comes at local midnight, so the limit is moved to UTC by the mean time offset:
    // 1901-01-01 00:00 less 08:05 is 1900-12-31 15:55 UTC.
    if (utc < Ticks(1901, 1, 1) - TimeSpan(8, 5, 0).Ticks()) return TimeSpan(8, 5, 0);
    struct Summer {
        int year, startMonth, startDay, endDay;
    };
    // Each row is the year, the month and day of the start, and the day in September of the end:
    // 1986 runs from 4 May to 14 September.
    const Summer summers[] = {{1986, 5, 4, 14},  {1987, 4, 12, 13}, {1988, 4, 17, 11},
                              {1989, 4, 16, 17}, {1990, 4, 15, 16}, {1991, 4, 14, 15}};
    for (const Summer& s : summers) {
        // Start and end are converted with different offsets, each with the one in force just
        // before the change. In 1991 the end, 15 September 02:00 at +09:00, is 14 September 17:00
        // UTC.
        const int64_t start = Ticks(s.year, s.startMonth, s.startDay, 2) - standard.Ticks();
        const int64_t end = Ticks(s.year, 9, s.endDay, 2) - TimeSpan(9, 0, 0).Ticks();
        // The start belongs to the summer and the end does not, so exactly one offset applies at
        // each instant.
        if (utc >= start && utc < end) return TimeSpan(9, 0, 0);
    }
    return standard;
}

// The clock and the offset provider are static. TearDown also runs after a failed ASSERT, so an
// injected provider does not reach the next test.
class ClockGuard : public ::testing::Test {
protected:
    void TearDown() override { Clock::ResetToSystem(); }
};

using DateTimeFixture = ClockGuard;
using DateTimeZones = ClockGuard;
using ClockTest = ClockGuard;

// Compares each row of a fixture table with the texts made under the offsets set by the caller, so
// the provider must be set before this is called.
void CheckIsoTable(const char* table)
{
    const auto& rows = texts_fixture::Table(table);
    // Keeps an empty or shortened table from passing unnoticed, since the loop would then check
    // little or nothing.
    ASSERT_GT(rows.size(), 50u) << table;
    for (const auto& row : rows) {
        ASSERT_EQ(row["kind"], "Unspecified");
        // The ticks are stored as text and read as a 64-bit integer, so no digit is lost on the
        // way.
        const DateTime dt(std::stoll(row["ticks"].get<std::string>()), DateTimeKind::Unspecified);
        const std::string where = row["ticks"];
        EXPECT_EQ(dt.ToIsoString(), row["xml_roundtrip"]) << where;
        EXPECT_EQ(dt.ToRoundTripString(), row["o"]) << where;
        EXPECT_EQ(dt.ToSortableString(), row["s"]) << where;
        // SpecifyKind changes only the label and leaves the ticks alone. The same time is then
        // written with an offset as Local and with Z as Utc.
        EXPECT_EQ(DateTime::SpecifyKind(dt, DateTimeKind::Local).ToIsoString(), row["xml_local"]) << where;
        EXPECT_EQ(DateTime::SpecifyKind(dt, DateTimeKind::Utc).ToIsoString(), row["xml_utc"]) << where;
        EXPECT_EQ(Clock::LocalOffsetAtLocal(dt.Ticks()).ToString(), row["local_offset"]) << where;
        EXPECT_EQ(dt.ToUniversalTime().ToRoundTripString(), row["to_universal_o"]) << where;
        EXPECT_EQ(dt.ToLocalTime().ToRoundTripString(), row["to_local_o"]) << where;

        // Reading the texts back: no offset stays unspecified, an offset or Z becomes local.
        const auto plain = DateTime::ParseIso(row["xml_roundtrip"].get<std::string>());
        ASSERT_TRUE(plain) << where;
        EXPECT_EQ(plain->Ticks(), dt.Ticks()) << where;
        EXPECT_EQ(plain->Kind(), DateTimeKind::Unspecified) << where;
        // This text carries an offset, so reading it converts to local time. Writing it again has
        // to give the same text, which checks the ticks and the offset together.
        const auto local = DateTime::ParseIso(row["to_local_o"].get<std::string>());
        ASSERT_TRUE(local) << where;
        EXPECT_EQ(local->Kind(), DateTimeKind::Local) << where;
        EXPECT_EQ(local->ToRoundTripString(), row["to_local_o"]) << where;
    }
}

TEST_F(DateTimeFixture, IsoTextsUnderShanghaiOffsets)
{
    // The offset depends on the instant here, so the rows also pass through the mean time and
    // summer time branches wherever their dates fall there.
    Clock::SetLocalOffsetProvider(ShanghaiOffset);
    CheckIsoTable("datetime_iso_tz8");
}

TEST_F(DateTimeFixture, IsoTextsUnderUtc)
{
    Clock::SetFixedLocalOffset(TimeSpan(0));
    CheckIsoTable("datetime_iso_utc");
}

// The system path: the zone database, when the machine has it, agrees with the model above
// (and its 08:05:43 mean time is cut to whole minutes).
TEST_F(DateTimeFixture, SystemZoneAgreesWithTheModel)
{
    if (!std::filesystem::exists("/usr/share/zoneinfo/Asia/Shanghai")) GTEST_SKIP();
    const char* old = std::getenv("TZ");
    // The text is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // old serves only to tell whether the variable was set.
    const std::string saved = old ? old : "";
    setenv("TZ", "Asia/Shanghai", 1);
    // Makes the C library read the changed variable; the same is needed after it is restored.
    tzset();
    // The instants cover the mean time, standard time and a summer. The two of September 1991 come
    // after the summer's end at 17:00 UTC, and 17:30 UTC is 01:30 standard time, inside the hour
    // that local clocks show twice.
    for (int64_t utc : {Ticks(1900, 6, 1), Ticks(1970, 1, 1), Ticks(1988, 7, 1), Ticks(1991, 9, 14, 17, 30),
                        Ticks(1991, 9, 14, 18, 30), Ticks(2024, 5, 3)}) {
        EXPECT_EQ(Clock::SystemLocalOffsetAtUtc(utc), ShanghaiOffset(utc)) << utc;
    }
    // The environment belongs to the whole process. An unset variable is removed again, because an
    // empty TZ is not the same as none. The checks above are EXPECTs, so a mismatch does not skip
    // this step.
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(DateTimeZones, TextsWithAndWithoutOffsetUnderTwoZones)
{
    const DateTime utc(2024, 5, 3, 7, 4, 16, 500, DateTimeKind::Utc);
    struct Zone {
        TimeSpan offset;
        const char* local;
    };
    // In the negative offset both parts carry the sign: hours -3 with minutes +30 would be -02:30.
    // From 07:04:16.5 UTC the two zones give 15:04:16.5 and 03:34:16.5.
    const Zone zones[] = {{TimeSpan(8, 0, 0), "2024-05-03T15:04:16.5+08:00"},
                          {TimeSpan(-3, -30, 0), "2024-05-03T03:34:16.5-03:30"}};
    for (const Zone& z : zones) {
        Clock::SetFixedLocalOffset(z.offset);
        // The text of a UTC date does not depend on the local zone, so it is the same in both
        // rounds.
        EXPECT_EQ(utc.ToIsoString(), "2024-05-03T07:04:16.5Z");
        EXPECT_EQ(utc.ToLocalTime().ToIsoString(), z.local);
        EXPECT_EQ(DateTime::SpecifyKind(utc, DateTimeKind::Unspecified).ToIsoString(), "2024-05-03T07:04:16.5");
        // Z, an offset of another zone and the zone's own offset all read as this zone's local time.
        for (const char* text :
             {"2024-05-03T07:04:16.5Z", "2024-05-03T16:04:16.5+09:00", "2024-05-03T07:04:16.5+0000", z.local}) {
            // All four texts name one instant: 16:04 at +09:00, for example, is 07:04 UTC. The
            // local text must therefore be the same for each, whatever offset was written.
            const auto parsed = DateTime::ParseIso(text);
            ASSERT_TRUE(parsed) << text;
            EXPECT_EQ(parsed->Kind(), DateTimeKind::Local) << text;
            EXPECT_EQ(parsed->ToIsoString(), z.local) << text;
        }
    }
    EXPECT_EQ(DateTime().ToIsoString(), "0001-01-01T00:00:00");  // the zero date of records
}

TEST_F(DateTimeZones, SummerTimeEdges)
{
    Clock::SetLocalOffsetProvider(ShanghaiOffset);
    // 1991-09-15 01:30 happened twice: the standard (smaller) offset is taken.
    EXPECT_EQ(Clock::LocalOffsetAtLocal(Ticks(1991, 9, 15, 1, 30)), TimeSpan(8, 0, 0));
    // 1988-04-17 02:30 never happened: the offset before the jump is taken.
    EXPECT_EQ(Clock::LocalOffsetAtLocal(Ticks(1988, 4, 17, 2, 30)), TimeSpan(8, 0, 0));
    // The clocks jump from 02:00 to 03:00 on this day, so 03:30 is the first of these times that
    // lies in the summer.
    EXPECT_EQ(Clock::LocalOffsetAtLocal(Ticks(1988, 4, 17, 3, 30)), TimeSpan(9, 0, 0));
    // Local -> UTC -> local keeps an unambiguous summer time.
    const DateTime summer(1988, 7, 1, 12, 0, 0, DateTimeKind::Local);
    // 12:00 at +09:00 is 03:00 UTC, and the way back finds the summer offset again from the UTC
    // instant.
    EXPECT_EQ(summer.ToUniversalTime().ToLocalTime().Ticks(), summer.Ticks());
    EXPECT_EQ(summer.ToIsoString(), "1988-07-01T12:00:00+09:00");
}

TEST(DateTimeParse, RejectsMalformedTexts)
{
    // The texts fail for different reasons: missing or single digits, days the month does not
    // have, hour 24 and minute 60, a point or sign with nothing after it, an offset of 15 hours,
    // trailing characters, and year 0.
    for (const char* text : {"", "2024", "2024-5-3", "2024-02-30", "2023-02-29T00:00:00", "2024-05-03T24:00:00",
                             "2024-05-03T12:60", "2024-05-03T12:00:00.", "2024-05-03T12:00:00+", "2024-05-03T12:00:00+15:00",
                             "2024-05-03T12:00:00Zjunk", "2024-05-03x", "0000-01-01"}) {
        EXPECT_FALSE(DateTime::ParseIso(text)) << text;
    }
    const auto dateOnly = DateTime::ParseIso("2024-02-29");
    ASSERT_TRUE(dateOnly);
    EXPECT_EQ(dateOnly->ToIsoString(), "2024-02-29T00:00:00");
    // A space may stand in for the T. Of the nine fraction digits seven are kept, the size of one
    // tick, and the rest is cut: rounding would have given .1234568.
    const auto longFraction = DateTime::ParseIso("2024-05-03 01:02:03.123456789");
    ASSERT_TRUE(longFraction);
    EXPECT_EQ(longFraction->ToIsoString(), "2024-05-03T01:02:03.1234567");
}

TEST(DateTimeCalendar, PartsLeapYearsAndMonthLengths)
{
    struct Case {
        int year;
        bool leap;
    };
    // 1900 and 2100 divide by 100 but not by 400 and are common years, while 2000 divides by 400
    // and is a leap year.
    for (const Case c : {Case{1900, false}, Case{2000, true}, Case{2023, false}, Case{2024, true}, Case{2100, false},
                         Case{1, false}, Case{4, true}}) {
        EXPECT_EQ(DateTime::IsLeapYear(c.year), c.leap) << c.year;
        EXPECT_EQ(DateTime::DaysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    }
    EXPECT_EQ(DateTime::DaysInMonth(2024, 4), 30);
    // A month outside the year gives 0 days instead of an error.
    EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
    const DateTime dt(2024, 12, 31, 23, 59, 58, 123);
    EXPECT_EQ(dt.Year(), 2024);
    EXPECT_EQ(dt.Month(), 12);
    EXPECT_EQ(dt.Day(), 31);
    EXPECT_EQ(dt.Hour(), 23);
    EXPECT_EQ(dt.Minute(), 59);
    EXPECT_EQ(dt.Second(), 58);
    EXPECT_EQ(dt.Millisecond(), 123);
    EXPECT_EQ(dt.DayOfYear(), 366);
    EXPECT_EQ(dt.DayOfWeek(), DayOfWeek::Tuesday);
    EXPECT_EQ(DateTime(2024, 5, 3).DayOfWeek(), DayOfWeek::Friday);
    EXPECT_EQ(DateTime(1, 1, 1).DayOfWeek(), DayOfWeek::Monday);
    EXPECT_EQ(dt.Date(), DateTime(2024, 12, 31));
    EXPECT_EQ(dt.TimeOfDay(), TimeSpan(0, 23, 59, 58, 123));
    // Every day of four centuries splits back into the parts it was made from.
    for (int64_t day = 0; day < 146097 * 2 + 10; day += 1) {
        // Day 0 is 0001-01-01. 400 years have 146097 days, so the loop covers two such cycles and
        // ten days more, and the ASSERT stops at the first day that does not match.
        const DateTime d(day * TimeSpan::TicksPerDay);
        ASSERT_EQ(DateTime(d.Year(), d.Month(), d.Day()).Ticks(), d.Ticks()) << day;
    }
    // TryFromParts tells the caller that the parts are bad, whereas the constructor below hides it
    // in a date that looks valid.
    EXPECT_FALSE(DateTime::TryFromParts(2023, 2, 29));
    EXPECT_FALSE(DateTime::TryFromParts(10000, 1, 1));
    EXPECT_EQ(DateTime(2023, 2, 29).Ticks(), 0);  // bad parts give the zero date
}

TEST(DateTimeCalendar, ArithmeticAcrossMonthEndsAndLeapYears)
{
    // When the target month is shorter, the day is cut to its last day: 31 January plus one month
    // is 29 February in 2024 and 28 February in 2023.
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 1, 31).AddMonths(1), DateTime(2023, 2, 28));
    EXPECT_EQ(DateTime(2024, 3, 31).AddMonths(-1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2024, 12, 15).AddMonths(1), DateTime(2025, 1, 15));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(DateTime(2024, 2, 28).AddDays(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2023, 2, 28).AddDays(1), DateTime(2023, 3, 1));
    EXPECT_EQ(DateTime(2024, 12, 31, 23, 59, 59).AddSeconds(1), DateTime(2025, 1, 1));
    EXPECT_EQ(DateTime(2025, 1, 1).AddHours(-0.5), DateTime(2024, 12, 31, 23, 30, 0));
    // 29 February 2024 lies before the first span and inside the second, which makes the
    // difference of one day.
    EXPECT_EQ((DateTime(2025, 3, 1) - DateTime(2024, 3, 1)).TotalDays(), 365.0);
    EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2023, 3, 1)).TotalDays(), 366.0);
    EXPECT_EQ((DateTime(2024, 1, 1) - DateTime(2024, 1, 2)).TotalSeconds(), -86400.0);
    // Fractional amounts go to whole milliseconds, half away from zero.
    const DateTime base(2024, 1, 1);
    // 0.0004 s is 0.4 ms and rounds to nothing, while 0.0005 s is half a millisecond and goes to a
    // whole one, away from zero for both signs.
    EXPECT_EQ(base.AddSeconds(0.0004).Ticks(), base.Ticks());
    EXPECT_EQ(base.AddSeconds(0.0005).Ticks(), base.Ticks() + TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(base.AddSeconds(-0.0005).Ticks(), base.Ticks() - TimeSpan::TicksPerMillisecond);
    // About 47.5 years in seconds. The same amount in milliseconds is 1.5e12, far beyond 32 bits.
    EXPECT_EQ(base.AddSeconds(1.5e9).Year(), 2071);
    // Out of range saturates instead of wrapping; the kind is kept.
    EXPECT_EQ(DateTime::MaxValue().AddDays(1).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime(1, 1, 1, DateTimeKind::Local).AddSeconds(-1).Ticks(), 0);
    // The smallest 64-bit amount would wrap if it were simply added; the result stops at the lower
    // end and still carries its kind.
    EXPECT_EQ(DateTime(1, 1, 1, DateTimeKind::Local).AddTicks(INT64_MIN).Kind(), DateTimeKind::Local);
    EXPECT_EQ(DateTime(9999, 12, 1).AddMonths(1).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime(1, 1, 1).AddYears(-1).Ticks(), 0);
    // Comparison looks at the ticks alone. The kind is ignored, so equal ticks count as equal even
    // if they mean different instants.
    EXPECT_LT(DateTime(2024, 1, 1, DateTimeKind::Utc), DateTime(2024, 1, 2, DateTimeKind::Local));
    EXPECT_EQ(DateTime(2024, 1, 1, DateTimeKind::Utc), DateTime(2024, 1, 1, DateTimeKind::Local));
}

TEST(TimeSpanTest, PartsTotalsAndTexts)
{
    const TimeSpan span(1, 2, 3, 4, 567);
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 567);
    // The fraction is written in ticks with seven digits: 567 ms are 5670000 ticks.
    EXPECT_EQ(span.ToString(), "1.02:03:04.5670000");
    EXPECT_EQ((-span).ToString(), "-1.02:03:04.5670000");
    // Every part of a negative span is negative, so the parts still add up to the whole.
    EXPECT_EQ((-span).Hours(), -2);
    EXPECT_EQ(TimeSpan(8, 5, 0).ToString(), "08:05:00");
    // The smallest span has no positive counterpart in 64 bits, so its text cannot be made by
    // negating the value first.
    EXPECT_EQ(TimeSpan::MinValue().ToString(), "-10675199.02:48:05.4775808");
    EXPECT_DOUBLE_EQ(TimeSpan(0, 1, 30).TotalMinutes(), 1.5);
    // Compared exactly: the total is the ticks times the rounded reciprocal, which may differ in
    // the last bit from a division by 1e7.
    EXPECT_EQ(TimeSpan::FromTicks(15).TotalSeconds(), 15 * (1.0 / 1e7));
    // 1000.5 ms round to 1001 ms, which are 10010000 ticks; in the next line -0.5 ms goes to -1
    // ms.
    EXPECT_EQ(TimeSpan::FromSeconds(1.0005).Ticks(), 10010000);
    EXPECT_EQ(TimeSpan::FromMilliseconds(-0.5).Ticks(), -10000);
    // A double outside the 64-bit range cannot be converted to an integer in a defined way, nor
    // can NaN, so the first gives the largest span and the second gives zero.
    EXPECT_EQ(TimeSpan::FromDays(1e300), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")), TimeSpan::Zero());
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - TimeSpan(1), TimeSpan::MinValue());
    // The exact magnitude is one tick more than the largest span can hold, so the result stops
    // there.
    EXPECT_EQ(TimeSpan::MinValue().Duration(), TimeSpan::MaxValue());
}

TEST_F(ClockTest, NowComesFromTheInjectedClock)
{
    // Late in the evening in UTC, so that at +08:00 it is already the next day: 23:30 becomes
    // 07:30 on 4 May. Today has to take the local date, not the UTC one.
    const int64_t utc = DateTime(2024, 5, 3, 23, 30, 0).Ticks();
    Clock::SetFixedUtcNow(utc);
    Clock::SetFixedLocalOffset(TimeSpan(8, 0, 0));
    EXPECT_EQ(DateTime::UtcNow().Ticks(), utc);
    EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::Now().ToIsoString(), "2024-05-04T07:30:00+08:00");
    EXPECT_EQ(DateTime::Today().ToIsoString(), "2024-05-04T00:00:00+08:00");
    int64_t t = utc;
    // Each call moves the time on by a second, so the two checks below also show that UtcNow asks
    // the provider once per call. The lambda refers to the local t and must not stay installed
    // after this test ends.
    Clock::SetUtcNowProvider([&t] { return t += TimeSpan::TicksPerSecond; });
    EXPECT_EQ(DateTime::UtcNow().Ticks(), utc + TimeSpan::TicksPerSecond);
    EXPECT_EQ(DateTime::UtcNow().Ticks(), utc + 2 * TimeSpan::TicksPerSecond);
    Clock::ResetToSystem();
    const int64_t system = Clock::SystemUtcNowTicks();
    // The two readings are taken one after the other, so they are allowed to differ by up to a
    // minute.
    EXPECT_LE(std::llabs(DateTime::UtcNow().Ticks() - system), 60 * TimeSpan::TicksPerSecond);
    EXPECT_GT(DateTime::UtcNow().Year(), 2020);
}

}  // namespace
