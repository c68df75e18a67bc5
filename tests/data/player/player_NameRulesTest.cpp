// The name rule the game applies to a loaded record and the peer to an upload: the first fault
// found, read one UTF-8 character at a time.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/player/NameRules.h"

namespace {

using NameRules::FindNameFault;
using NameRules::NameFault;

// Each row pairs a byte string with the fault expected under a limit of 32 characters. Rows
// holding two faults pin which of them is reported.
TEST(NameRules, TheFirstFaultOfANameWins)
{
    // Each copy takes three UTF-8 bytes, so the finished name is 96 bytes long and still passes.
    // The limit therefore counts characters, not bytes.
    std::string cjk32;
    for (int i = 0; i < 32; ++i) cjk32 += "\u540D";
    const std::string n33(33, 'n');
    // The line feed is character 41, but the limit is already broken at character 33, so TooLong
    // is expected and not ControlOrFormat.
    std::string n40Then(40, 'n');
    n40Then.push_back('\n');
    struct Case {
        const char* what;
        std::string_view name;
        NameFault fault;
    };
    // The rows hold views, not copies, so cjk32, n33 and n40Then must stay alive and unchanged
    // until the loop ends.
    const Case cases[] = {
        {"plain", "Ann", NameFault::None},
        {"empty, left to the caller", "", NameFault::None},
        {"the game's default", "\u73A9\u5BB662013", NameFault::None},
        {"a four-byte character", "\xF0\x9F\x98\x80", NameFault::None},
        {"32 three-byte characters", cjk32, NameFault::None},
        {"33 characters", n33, NameFault::TooLong},
        {"right-to-left override", "ab\u202Ecd", NameFault::ControlOrFormat},
        {"a zero width space", "a\u200Bb", NameFault::ControlOrFormat},
        {"a soft hyphen", "a\u00ADb", NameFault::ControlOrFormat},
        {"a line feed", "ab\ncd", NameFault::ControlOrFormat},
        {"a tag character", "a\U000E0041", NameFault::ControlOrFormat},
        {"overlong NUL", "a\xC0\x80", NameFault::NotUtf8},
        {"a surrogate", "a\xED\xA0\x80", NameFault::NotUtf8},
        {"past U+10FFFF", "\xF4\x90\x80\x80", NameFault::NotUtf8},
        {"cut short", "ab\xE4\xB8", NameFault::NotUtf8},
        {"a lone continuation byte", "a\x80", NameFault::NotUtf8},
        {"broken UTF-8 before a control", "\xFF\n", NameFault::NotUtf8},
        {"too long before the control", n40Then, NameFault::TooLong},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindNameFault(c.name, 32), c.fault) << c.what;
    }
}

}  // namespace
