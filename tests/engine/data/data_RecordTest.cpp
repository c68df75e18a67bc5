// The record helper: defaults, tolerance of bad values, declaration order, nesting, exact decimals.

#include <gtest/gtest.h>

#include "engine/data/Record.h"

using engine::DateTime;
using engine::Decimal;
using engine::Json;
using engine::RecordSchema;

namespace {

// Defines two sample records and drives them through reading, resetting and writing. Each record's
// Schema() ties a key to a member and its default, and the engine's functions do the rest from
// that list. Player holds a Slot both directly and in a vector, so nested values go through Slot's
// own schema. The default of -1 for Index differs from the member's initial 0, which lets the
// tests tell the two apart.
struct Slot {
    int32_t Index = 0;
    uint32_t GunId = 0;
    static const RecordSchema<Slot>& Schema()
    {
        // Built on the first call and shared afterwards. GunId names no default and so falls back
        // to zero.
        static const auto s = RecordSchema<Slot>().Field("Index", &Slot::Index, -1).Field("GunId", &Slot::GunId);
        return s;
    }
};

// The plain number and bool members have no initial values, so they are indeterminate until
// ReadRecord or ResetRecord has filled the record.
struct Player {
    uint32_t Uid;
    std::string CharName;
    bool SoundToggle;
    int32_t GuideStep;
    int64_t Offset;
    uint64_t Gem;
    float Volume;
    double Seconds;
    Decimal Gold;
    DateTime LuckDrawTime;
    Slot Equip;
    std::vector<Slot> Bag;
    std::vector<Decimal> History;

    static const RecordSchema<Player>& Schema()
    {
        // The order of these calls is the order in which keys are written, whatever order the
        // input had.
        static const auto s = RecordSchema<Player>()
                                  .Field("Uid", &Player::Uid)
                                  .Field("CharName", &Player::CharName, std::string("guest"))
                                  .Field("SoundToggle", &Player::SoundToggle, true)
                                  .Field("GuideStep", &Player::GuideStep, 1)
                                  .Field("Offset", &Player::Offset, int64_t{-5})
                                  .Field("Gem", &Player::Gem, uint64_t{10})
                                  .Field("Volume", &Player::Volume, 0.5f)
                                  .Field("Seconds", &Player::Seconds)
                                  .Field("Gold", &Player::Gold, Decimal(100))
                                  .FieldWith("LuckDrawTime", &Player::LuckDrawTime, [] { return DateTime::MinValue(); })
                                  .Field("Equip", &Player::Equip)
                                  .Field("Bag", &Player::Bag)
                                  .Field("History", &Player::History);
        return s;
    }
};

}  // namespace

TEST(Record, MissingNullAndWrongTypedKeysGetDefaults)
{
    Player p;
    // Set beforehand to show that reading overwrites old contents: Uid goes from 99 to 0 and Gold
    // from 5 to 100.
    p.Uid = 99;
    p.Gold = Decimal(5);
    // Numbers out of range count as wrong values and are not cut to fit. GuideStep is 2^32, which
    // would truncate to 0 but gives the default 1; Gem is -1, which would wrap to the largest
    // uint64_t but gives 10.
    Json j = Json::parse(R"({"Uid":null,"CharName":7,"SoundToggle":"yes","GuideStep":4294967296,
                             "Gem":-1,"Volume":"x","Gold":{},"Equip":[1],"Bag":{},"Unknown":1})");
    // True only says that the node was an object; it does not mean that its fields were usable.
    EXPECT_TRUE(engine::ReadRecord(p, j));
    EXPECT_EQ(p.Uid, 0u);
    EXPECT_EQ(p.CharName, "guest");
    EXPECT_TRUE(p.SoundToggle);
    EXPECT_EQ(p.GuideStep, 1);
    EXPECT_EQ(p.Offset, -5);
    EXPECT_EQ(p.Gem, 10u);
    EXPECT_EQ(p.Volume, 0.5f);
    EXPECT_EQ(p.Gold, Decimal(100));
    EXPECT_EQ(p.Equip.Index, -1);
    EXPECT_TRUE(p.Bag.empty());

    Player q;
    EXPECT_FALSE(engine::ReadRecord(q, Json::array()));  // not an object: every field defaulted
    EXPECT_EQ(q.CharName, "guest");
    EXPECT_EQ(q.Gem, 10u);
}

TEST(Record, ReadsEveryKindAndWritesInDeclarationOrder)
{
    // "Bag" and "Gold" come first here, ahead of their place in the schema, so the written text
    // below proves the reordering.
    const char* text = R"({"Bag":[{"Index":0,"GunId":3},{"GunId":"bad"},7],"Gold":"12345678901234567890.5",)"
                       R"("Uid":12,"CharName":"小明","SoundToggle":false,"GuideStep":-2,"Offset":-9000000000,)"
                       R"("Gem":18446744073709551615,"Volume":0.25,"Seconds":2.0,"LuckDrawTime":"2024-05-03T10:20:30",)"
                       R"("Equip":{"Index":2,"GunId":41},"History":[1.50,"2",null]})";
    Player p;
    ASSERT_TRUE(engine::ReadRecordText(p, text));
    EXPECT_EQ(p.Uid, 12u);
    EXPECT_EQ(p.CharName, "小明");
    EXPECT_FALSE(p.SoundToggle);
    EXPECT_EQ(p.GuideStep, -2);
    EXPECT_EQ(p.Offset, -9000000000);
    EXPECT_EQ(p.Gem, 18446744073709551615u);
    EXPECT_EQ(p.Volume, 0.25f);
    EXPECT_EQ(p.Seconds, 2.0);
    EXPECT_EQ(p.Gold.ToString(), "12345678901234567890.5");  // tolerant of a decimal held in a string
    EXPECT_EQ(p.LuckDrawTime.ToIsoString(), "2024-05-03T10:20:30");
    EXPECT_EQ(p.Equip.GunId, 41u);
    // Bad elements keep their place in the list, so the indexes of later ones do not shift.
    ASSERT_EQ(p.Bag.size(), 3u);
    EXPECT_EQ(p.Bag[0].GunId, 3u);
    EXPECT_EQ(p.Bag[1].Index, -1);  // missing in the element: its default
    EXPECT_EQ(p.Bag[1].GunId, 0u);
    EXPECT_EQ(p.Bag[2].Index, -1);  // not an object: a default element
    ASSERT_EQ(p.History.size(), 3u);
    EXPECT_EQ(p.History[0].ToString(), "1.50");  // exact text, scale kept
    EXPECT_EQ(p.History[2], Decimal::Zero);

    // Writing normalises what was read: Gold and the "2" in History become numbers, the null
    // becomes 0, and the defaulted Bag elements are written out in full.
    EXPECT_EQ(engine::WriteRecordText(p),
              R"({"Uid":12,"CharName":"小明","SoundToggle":false,"GuideStep":-2,"Offset":-9000000000,)"
              R"("Gem":18446744073709551615,"Volume":0.25,"Seconds":2.0,"Gold":12345678901234567890.5,)"
              R"("LuckDrawTime":"2024-05-03T10:20:30","Equip":{"Index":2,"GunId":41},)"
              R"("Bag":[{"Index":0,"GunId":3},{"Index":-1,"GunId":0},{"Index":-1,"GunId":0}],)"
              R"("History":[1.50,2,0]})");
}

TEST(Record, DecimalsSurviveARoundTripExactly)
{
    Player p;
    // Gives the members their schema defaults first, as the test sets only three of them.
    engine::ResetRecord(p);
    // This is 2^96 - 1, with 29 digits, far more than a double can hold, so it survives only
    // through the exact number text.
    p.Gold = Decimal::ParseOr("79228162514264337593543950335", Decimal::Zero);
    p.History = {Decimal::ParseOr("0.0000000000000000000000000001", Decimal::Zero),
                 Decimal::ParseOr("150.0", Decimal::Zero)};
    p.Volume = 0.1f;
    std::string text = engine::WriteRecordText(p, 2);
    Player back;
    ASSERT_TRUE(engine::ReadRecordText(back, text));
    EXPECT_TRUE(Decimal::IdenticalValueAndScale(back.Gold, p.Gold));
    ASSERT_EQ(back.History.size(), 2u);
    EXPECT_EQ(back.History[0].ToString(), "0.0000000000000000000000000001");
    EXPECT_EQ(back.History[1].ToString(), "150.0");
    EXPECT_EQ(back.Volume, 0.1f);
    // The float is written with its own shortest digits; widened to double first, it would read
    // 0.10000000149011612.
    EXPECT_NE(text.find("\"Volume\": 0.1,"), std::string::npos);

    // A plain tree (no document) still reads exact decimals that fit a double's shortest text.
    Player plain;
    engine::ReadRecord(plain, Json::parse(R"({"Gold":2.5})"));
    EXPECT_EQ(plain.Gold.ToString(), "2.5");
}

TEST(Record, NestedRecordInsideADocumentUsesItsPointer)
{
    engine::JsonDocument doc;
    ASSERT_TRUE(engine::JsonDocument::Parse(R"({"data":{"player":{"Gold":1234567890123456789.0123456}}})", doc));
    Player p;
    // The pointer is the path of the nested node from the document's root. Field keys are added to
    // it, so Gold's exact text is found at "/data/player/Gold"; its 26 digits would not survive in
    // a double.
    ASSERT_TRUE(engine::ReadRecord(p, doc, doc.root["data"]["player"], "/data/player"));
    EXPECT_EQ(p.Gold.ToString(), "1234567890123456789.0123456");
}
