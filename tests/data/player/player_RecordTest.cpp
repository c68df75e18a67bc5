// The player record, its defaults and the two save files.
#include "player_TestSupport.h"

#include "data/player/PlayerLocalData.h"
#include "engine/data/Json.h"
#include "engine/data/Utf16.h"
#include "framework/services/Log.h"
#include "framework/util/StorageUtil.h"

namespace player_test {
namespace {

using engine::Json;

// The 54 keys in the order the save file must list them. The new-player test compares them by
// position, so a field added to the record or moved within it needs the same change here and in
// the expected size.
const char* const kFieldOrder[] = {"Uid",
                                   "CharName",
                                   "CharExpStr",
                                   "CharLevel",
                                   "GoldStr",
                                   "TotalGoldStr",
                                   "Gem",
                                   "TotalGem",
                                   "Signature",
                                   "SignatureTime",
                                   "ViewSignatureTime",
                                   "SignTableData",
                                   "F",
                                   "FSignatureTime",
                                   "LuckDraw",
                                   "LuckDrawTime",
                                   "Stage",
                                   "BagItemsStr",
                                   "MyGunMaxLevel",
                                   "CallGunId",
                                   "CurEquipId",
                                   "GunBuyCntDicStr",
                                   "PrevActiveTime",
                                   "DailyRefreshTime",
                                   "DailyTaskIDList",
                                   "DailyTaskDoneList",
                                   "AchieveTaskDoneList",
                                   "TaskTotalData",
                                   "TaskDailyData",
                                   "TaskTotalMixData",
                                   "TaskDailyMixData",
                                   "DailyFirstTotalGold",
                                   "DailyFirstTotalDiamond",
                                   "ReviveRefreshTime",
                                   "DailyStageReviveNum",
                                   "DailyChallengeReviveNum",
                                   "WeaEffId",
                                   "UnlockWeaEffL",
                                   "SpeedUpRemainingSecond",
                                   "SupplyOutputSecond",
                                   "SupplyAutoMixSecond",
                                   "PrivilegeOutputUpId",
                                   "PrivilegeGunSaleId",
                                   "SoundToggle",
                                   "MusicToggle",
                                   "ShakeToggle",
                                   "ChallengeUseCnt",
                                   "ChallengeUseTime",
                                   "FreeGoldUseCnt",
                                   "FreeGoldUseTime",
                                   "EquipPendantIdList",
                                   "TotalPendantIdList",
                                   "GuideStep",
                                   "KV"};

class RecordTest : public PlayerTest {
protected:
    /// The JSON object of "player.data" as written.
    Json SavedRecord() const
    {
        // A missing file is reported as a failure, and the "{}" fallback then lets the helper
        // return an empty object instead of reading an empty optional.
        std::optional<std::string> text = StorageUtil::Load(ClientDataManager::FileName);
        EXPECT_TRUE(text.has_value());
        Json root = Json::parse(text.value_or("{}"));
        return root.value(ClientDataManager::RootKey, Json::object());
    }
    /// Loads "player.data" written as {"PlayerData": record}.
    void LoadRecordText(const std::string& recordJson)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. That is why a
        // caller that depends on the load checks the held record itself.
        ASSERT_TRUE(StorageUtil::Save(ClientDataManager::FileName, "{\"PlayerData\":" + recordJson + "}"));
        // The reset drops the record from memory, so what the test sees next can only come from
        // the file.
        ClientDataManager::Instance().Reset();
        ClientDataManager::Instance().LoadClientData();
    }
    // Dereferences the shared pointer without a check, so call it only while a record is held, not
    // after a Reset or a failed load.
    PlayerSimpleData& Held() { return *ClientDataManager::Instance().SimpleData; }
};

TEST_F(RecordTest, NewPlayerIsWrittenAtOnceWithEveryKeyInFieldOrderAndItsDefaults)
{
    ClientDataManager::Instance().CreateClientData();
    // No save is called in between, so finding the record in the file shows that CreateClientData
    // wrote it.
    Json rec = SavedRecord();
    // This has to stop the test on a mismatch, because the loop below uses the record's size to
    // index kFieldOrder.
    ASSERT_EQ(rec.size(), 54u);
    size_t i = 0;
    for (auto it = rec.begin(); it != rec.end(); ++it, ++i) EXPECT_EQ(it.key(), kFieldOrder[i]) << i;

    // The fields without a default keep the zero value of their type.
    int zeroOrNull = 0;
    for (const char* key : {"Uid",
                            "TotalGem",
                            "PrevActiveTime",
                            "DailyTaskIDList",
                            "DailyTaskDoneList",
                            "AchieveTaskDoneList",
                            "TaskTotalData",
                            "TaskDailyData",
                            "TaskTotalMixData",
                            "TaskDailyMixData",
                            "DailyFirstTotalGold",
                            "DailyFirstTotalDiamond",
                            "SpeedUpRemainingSecond",
                            "SupplyOutputSecond",
                            "SupplyAutoMixSecond",
                            "PrivilegeOutputUpId",
                            "PrivilegeGunSaleId",
                            "ChallengeUseCnt",
                            "FreeGoldUseCnt",
                            "EquipPendantIdList",
                            "TotalPendantIdList"}) {
        const Json& v = rec[key];
        // Both forms count as zero here: null for text that was never set, and 0 for numbers.
        EXPECT_TRUE(v.is_null() || v == 0) << key << " = " << v.dump();
        ++zeroOrNull;
    }
    // The count notices a key dropped from the list above, which would otherwise go unchecked
    // without any failure.
    EXPECT_EQ(zeroOrNull, 21);
    EXPECT_TRUE(rec["DailyTaskIDList"].is_null());

    // The expected values are compared as JSON, so the type matters too: GoldStr is the text
    // "10000" while Stage is the number 1. Times that were never set appear as the first day of
    // year 1.
    const std::pair<const char*, Json> expected[] = {{"CharExpStr", "0"},
                                                     {"CharLevel", 1},
                                                     {"GoldStr", "10000"},
                                                     {"TotalGoldStr", "0"},
                                                     {"Gem", 0},
                                                     {"Signature", 0},
                                                     {"SignTableData", ""},
                                                     {"F", 0},
                                                     {"LuckDraw", 10},
                                                     {"Stage", 1},
                                                     {"MyGunMaxLevel", 1},
                                                     {"CallGunId", 1},
                                                     {"CurEquipId", 1},
                                                     {"GunBuyCntDicStr", ""},
                                                     {"DailyRefreshTime", 0},
                                                     {"WeaEffId", 200001},
                                                     {"UnlockWeaEffL", "200001"},
                                                     {"SoundToggle", true},
                                                     {"MusicToggle", true},
                                                     {"ShakeToggle", true},
                                                     {"GuideStep", 1},
                                                     {"KV", "{}"},
                                                     {"SignatureTime", "0001-01-01T00:00:00"},
                                                     {"ChallengeUseTime", "0001-01-01T00:00:00"}};
    for (const auto& [key, value] : expected) EXPECT_EQ(rec[key], value) << key;

    // Twelve slots, four unlocked, gun 1 in slot 0 born now.
    std::vector<BagItemText> bag = LogicUtil::StringToBagItems(rec["BagItemsStr"].get<std::string>());
    // Must hold before slots up to index 11 are read below.
    ASSERT_EQ(bag.size(), 12u);
    EXPECT_EQ(bag[0].GunId(), 1u);
    // Time moves on between creating the record and this check, so a difference of up to one
    // second is accepted.
    EXPECT_NEAR(bag[0].BirthTime, DateTimeUtil::GetTimeNow(), 1.0);
    // Turning a slot back into text checks it in one go: the slot index comes first, then the gun
    // id, 0 for an empty slot, and the unlocked flag last.
    EXPECT_EQ(LogicUtil::BagItemsToString({bag[1]}), "1,0,0,True");
    EXPECT_EQ(LogicUtil::BagItemsToString({bag[11]}), "11,0,0,False");
    // Slots 3 and 4 are the two sides of the boundary between unlocked and locked.
    EXPECT_TRUE(bag[3].IsUnlock);
    EXPECT_FALSE(bag[4].IsUnlock);

    // A tick is 100 nanoseconds, so dividing by 10,000,000 compares the two times in whole
    // seconds.
    EXPECT_EQ(Held().LuckDrawTime.Ticks() / 10000000, engine::DateTime::Now().Ticks() / 10000000);
    // The device record is created with the new player.
    EXPECT_TRUE(StorageUtil::Exists(ClientLocalDataManager::FileName));
}

TEST_F(RecordTest, MissingOrNullKeysTakeTheirDefaultOnlyWhereTheFieldHasOne)
{
    // One record mixes the cases: null with and without a default, an empty text, a stored false,
    // plain values, and a key the record does not know, which must not stop the load.
    LoadRecordText(R"({"GoldStr":null,"KV":"","ShakeToggle":false,"CharName":"Ann","Stage":7,
                       "DailyTaskIDList":"3|4","TotalGem":null,"SomeOldKey":5})");
    ASSERT_TRUE(ClientDataManager::Instance().IsDataValid());
    PlayerSimpleData& rec = Held();
    EXPECT_EQ(rec.GoldStr, "10000");  // null with a default
    EXPECT_EQ(rec.KV, "");            // an empty text is a value, not a missing key
    EXPECT_FALSE(rec.ShakeToggle);    // a stored false stays
    EXPECT_TRUE(rec.MusicToggle);     // an older file without the key
    EXPECT_EQ(rec.Uid, 0u);           // missing, no default
    EXPECT_EQ(rec.TotalGem, 0u);      // null, no default
    EXPECT_EQ(rec.CharName, "Ann");
    EXPECT_EQ(rec.Stage, 7u);
    EXPECT_EQ(rec.DailyTaskIDList.Value(), "3|4");
    // A text field without a default keeps null apart from an empty text, and a missing key leaves
    // it null.
    EXPECT_TRUE(rec.TaskTotalData.IsNull());
    EXPECT_EQ(rec.CharLevel, 1u);

    // Null brings back the default "{}", where the empty text in the load above was kept as it
    // was.
    LoadRecordText(R"({"KV":null})");
    EXPECT_EQ(Held().KV, "{}");

    // One field back to its default, the others untouched.
    Held().GoldStr = "5";
    Held().Stage = 9;
    // The result tells whether the name belongs to a field that can be reset, so an unknown name
    // gives false.
    EXPECT_TRUE(Held().InitDefault("GoldStr"));
    EXPECT_EQ(Held().GoldStr, "10000");
    EXPECT_EQ(Held().Stage, 9u);
    EXPECT_FALSE(Held().InitDefault("NoSuchField"));
}

TEST_F(RecordTest, DefaultNameTakesTheFirstFiveOfTheDeviceDigitsAndTheFiller)
{
    // Digits are taken from the device id in order, and the filler 86521 makes up what is missing.
    // "x4y0z7" gives 4, 0 and 7, then 8 and 6 from the filler, so 40786. Eight digits are cut to
    // the first five, and an id without digits gets the whole filler.
    const std::pair<const char*, const char*> cases[] = {
        {"abcdef-no-digits", "玩家86521"},
        {"x4y0z7", "玩家40786"},
        {"1a2b3c4d5e6f7g8h", "玩家12345"},
        {"", "玩家86521"},
    };
    for (const auto& [deviceId, name] : cases) EXPECT_EQ(PlayerSimpleData::DefaultCharName(deviceId), name) << deviceId;
}

TEST_F(RecordTest, SaveThenLoadGivesTheSameJson)
{
    ClientDataManager::Instance().InitNewPlayer();
    PlayerSimpleData& rec = Held();
    rec.Uid = 42;
    // A 29-digit amount is beyond any 64-bit integer, so it survives only if it stays text all the
    // way.
    rec.GoldStr = "79228162514264337593543950335";
    rec.Gem = 999999999ull;  // the most a record holds
    // The fraction .125 has an exact binary form, so the time can be compared for equality after
    // the round trip.
    rec.PrevActiveTime = 1710072000.125;
    rec.SpeedUpRemainingSecond = 2.0;
    rec.SignatureTime = engine::DateTime::Now();
    rec.DailyFirstTotalGold = "12.50";
    // Quotes, a backslash, a slash and Chinese characters put both the JSON escaping and the
    // change of text encoding to the test.
    rec.CharName = "名字 \"quoted\" \\ /";
    rec.KV = R"({"ICLIGM":"1"})";
    Json before = rec.ToJsonRaw();
    ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());

    // Without this reset, the comparison could pass on the record still in memory and prove
    // nothing about the file.
    ClientDataManager::Instance().Reset();
    ClientDataManager::Instance().LoadClientData();
    ASSERT_TRUE(ClientDataManager::Instance().IsDataValid());
    // Comparing the dumped text covers the order of the keys as well as their values.
    EXPECT_EQ(engine::DumpJson(Held().ToJsonRaw(), 2), engine::DumpJson(before, 2));
    EXPECT_EQ(Held().PrevActiveTime, 1710072000.125);
    // The file is the scrambled text, not plain JSON.
    EXPECT_EQ(ReadFileBytes(ClientDataManager::FileName).find("GoldStr"), std::string::npos);
}

TEST_F(RecordTest, AnUnreadableSaveIsKeptAsideAndNoRecordIsHeld)
{
    struct Case {
        const char* what;
        std::string content;
    };
    // Each text is scrambled with the right key, so it is the content that makes the load fail:
    // broken JSON, a missing or wrongly typed wrapper, an array at the root, or too much text.
    const Case cases[] = {
        {"not JSON", "{\"PlayerData\": {"},
        {"no wrapper", R"({"Other":{"Uid":3}})"},
        {"wrapper not an object", R"({"PlayerData":"x"})"},
        {"not an object", "[1,2]"},
        {"past the read limit", "{\"PlayerData\":{\"CharName\":\"" + std::string(StorageUtil::ReadLimit, 'a') + "\"}}"},
    };
    std::vector<std::pair<std::string, std::string>> kept;  // file name, bytes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written by hand: Save itself refuses a text past the read limit.
        const std::string original =
            engine::Utf16ToUtf8(StorageUtil::Encrypt(engine::Utf8ToUtf16(c.content), StorageUtil::Key()));
        WriteFileBytes(ClientDataManager::FileName, original);
        ClientDataManager::Instance().Reset();
        ClientDataManager::Instance().LoadClientData();
        EXPECT_FALSE(ClientDataManager::Instance().IsDataValid());
        // The bad file must be moved rather than copied. If it stayed, the fresh player's save
        // would overwrite it or the next start would meet it again.
        EXPECT_FALSE(StorageUtil::Exists(ClientDataManager::FileName));
        // Each bad file gets a name of its own: ".bad", then ".bad.2", ".bad.3", ...
        const std::string name = kept.empty() ? "player.data.bad" : "player.data.bad." + std::to_string(kept.size() + 1);
        EXPECT_EQ(ReadFileBytes(name), original);
        kept.emplace_back(name, original);

        // The fresh player written next leaves the kept files alone.
        ClientDataManager::Instance().CreateClientData();
        EXPECT_TRUE(StorageUtil::Exists(ClientDataManager::FileName));
        StorageUtil::Clear(ClientDataManager::FileName);
    }
    // All kept files are read again at the end, since a later pass could have overwritten an
    // earlier one after it was checked.
    for (const auto& [name, bytes] : kept) EXPECT_EQ(ReadFileBytes(name), bytes) << name;
}

TEST_F(RecordTest, AMissingOrMalformedSaveKeyMovesAndWritesNothing)
{
    ClientDataManager::Instance().CreateClientData();
    // The amount differs from the default 10000, so the last check can tell the old save from a
    // newly made player.
    ClientDataManager::Instance().SimpleData->GoldStr = "4242";
    ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());
    // The raw bytes of both files are kept here, so that even a rewrite with equal content but
    // different bytes would show up in the loop.
    const std::string player = ReadFileBytes(ClientDataManager::FileName);
    const std::string device = ReadFileBytes(ClientLocalDataManager::FileName);

    for (const char* key : {"", "Qzmvk", "abc"}) {
        SCOPED_TRACE(key);
        // The key error is reported once per run, so the report state and the collected errors are
        // cleared for each key. Otherwise the second key would count no error.
        StorageUtil::ResetKeyReportForTests();
        mErrors.clear();
        engine::Settings::Global().Set("StorageKey", key);
        ClientDataManager::Instance().Reset();
        ClientDataManager::Instance().Init();  // start-up step 1
        EXPECT_FALSE(ClientDataManager::Instance().IsDataValid()) << "nothing could be read";
        ASSERT_TRUE(ClientLocalDataManager::Instance().LocalData) << "the device record is always held";

        // The start-up then makes a fresh player; its writes are refused, so the good save stays.
        ClientDataManager::Instance().CreateClientData();
        EXPECT_TRUE(ClientDataManager::Instance().IsFresh);
        EXPECT_FALSE(ClientDataManager::Instance().SaveClientData());
        // The failed save has to leave the file byte for byte as it was, since it is still
        // readable once the right key returns.
        EXPECT_EQ(ReadFileBytes(ClientDataManager::FileName), player);
        EXPECT_EQ(ReadFileBytes(ClientLocalDataManager::FileName), device);
        // With a bad key, a good file looks unreadable. It must not be treated as a damaged one
        // and moved aside.
        for (const char* aside : {"player.data.bad", "playerLocal.data.bad"}) {
            EXPECT_FALSE(StorageUtil::Exists(aside)) << aside;
        }
        // One configuration error for the whole run, however many reads and writes meet it.
        const auto keyLines = std::count_if(mErrors.begin(), mErrors.end(), [](const std::string& l) {
            return l.find("save-file key") != std::string::npos;
        });
        EXPECT_EQ(keyLines, 1) << ::testing::PrintToString(mErrors);
    }

    // With the working key back, the same files load again and the player's 4242 gold is still
    // there.
    engine::Settings::Global().Set("StorageKey", "abcde");
    ClientDataManager::Instance().Reset();
    ClientDataManager::Instance().Init();
    ASSERT_TRUE(ClientDataManager::Instance().IsDataValid());
    EXPECT_EQ(Held().GoldStr, "4242");
    // Clears the report state once more, so that a later test in this process can still see its
    // own key error.
    StorageUtil::ResetKeyReportForTests();
}

TEST_F(RecordTest, ANewRecordStaysMarkedFreshInItsFileUntilJudged)
{
    ClientDataManager& client = ClientDataManager::Instance();
    client.CreateClientData();
    EXPECT_TRUE(client.IsFresh);
    // The file is parsed directly because the mark sits at the top level, beside the record and
    // not inside it.
    Json root = Json::parse(*StorageUtil::Load(ClientDataManager::FileName));
    EXPECT_EQ(root.value(ClientDataManager::FreshKey, false), true);
    EXPECT_EQ(root[ClientDataManager::RootKey].size(), 54u) << "the mark is not part of the record";

    // Emptying the manager and loading again stands in for a restart, so the mark has to come from
    // the file.
    client.Reset();
    client.LoadClientData();
    ASSERT_TRUE(client.IsDataValid());
    EXPECT_TRUE(client.IsFresh) << "the mark survives a restart";

    client.MarkJudged();
    // The save after MarkJudged brings the file up to date. The reload below then finds no mark,
    // as the key is left out and not written as false.
    ASSERT_TRUE(client.SaveClientData());
    client.Reset();
    client.LoadClientData();
    EXPECT_FALSE(client.IsFresh);
    EXPECT_FALSE(Json::parse(*StorageUtil::Load(ClientDataManager::FileName)).contains(ClientDataManager::FreshKey));

    // The record is made fresh again first, so the false below must be the work of LoadFromServer.
    client.CreateClientData();
    client.LoadFromServer(Json::parse(R"({"code":200,"data":{"uid":5,"Uid":5,"CharLevel":2}})"));
    EXPECT_FALSE(client.IsFresh) << "the server's copy is no fresh record";
}

TEST_F(RecordTest, ARecordPastTheReadLimitIsNotSavedAndTheOldFileStays)
{
    ClientDataManager::Instance().CreateClientData();
    const std::string before = ReadFileBytes(ClientDataManager::FileName);
    // This one field already fills the limit by itself, so the whole text with its keys and braces
    // is bound to go past it.
    Held().SignTableData = std::string(StorageUtil::ReadLimit, 'n');
    std::vector<std::string> lines;
    // The sink keeps a reference to the local list, so it must be removed before the list goes out
    // of scope.
    Log::SetSink([&](LogType, const std::string& line, const engine::Object*) { lines.push_back(line); });
    EXPECT_FALSE(ClientDataManager::Instance().SaveClientData());
    Log::SetSink(nullptr);
    EXPECT_EQ(ReadFileBytes(ClientDataManager::FileName), before);
    // A refused save logs one line only, and that line has to name the read limit as the reason.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("read limit"), std::string::npos) << lines[0];

    // Just under the limit still saves and reads back whole.
    Held().SignTableData = "n";
    // Measures the text that would be saved, in UTF-16 units, and leaves the remainder to fill. If
    // the limit were 1000 and the text took 900, rest would be 100. The mark is included because
    // this record has not been judged and is saved with it. Wrapper, mark and indent of 2 must
    // match what the save writes, or the sum is off.
    const size_t rest = StorageUtil::ReadLimit - engine::Utf16Length([&] {
                            Json root = Json::object();
                            root[ClientDataManager::RootKey] = Held().ToJsonData();
                            root[ClientDataManager::FreshKey] = true;
                            return engine::DumpJson(root, 2);
                        }());
    // Each n is one UTF-16 unit and needs no escaping, so adding rest of them lengthens the text
    // by exactly rest.
    Held().SignTableData += std::string(rest, 'n');
    ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());
    ClientDataManager::Instance().Reset();
    ClientDataManager::Instance().LoadClientData();
    ASSERT_TRUE(ClientDataManager::Instance().IsDataValid());
    // The extra one is the single n that was in the field before the filling.
    EXPECT_EQ(Held().SignTableData.size(), rest + 1);
}

TEST_F(RecordTest, AnotherPlayersRecordIsKeptBesideTheSaveUnderItsUid)
{
    ClientDataManager& client = ClientDataManager::Instance();
    client.CreateClientData();
    Held().Uid = 77;
    Held().GoldStr = "1";
    ASSERT_TRUE(client.KeepRecordAside());
    // The same uid is kept twice with different gold, so the check below can tell whether the
    // second copy replaced the first or got a name of its own.
    Held().GoldStr = "2";
    ASSERT_TRUE(client.KeepRecordAside());
    for (const auto& [name, gold] : {std::pair{"player.data.uid-77", "1"}, std::pair{"player.data.uid-77.2", "2"}}) {
        SCOPED_TRACE(name);
        const auto text = StorageUtil::Load(name);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(Json::parse(*text)[ClientDataManager::RootKey].value("GoldStr", ""), gold);
    }
    client.Reset();
    // After the reset there is no record to keep, and the call reports that with false.
    EXPECT_FALSE(client.KeepRecordAside());
}

TEST_F(RecordTest, MissingPlayerFileHoldsNothingButTheDeviceRecordIsCreatedAndWritten)
{
    ClientDataManager::Instance().Init();
    EXPECT_FALSE(ClientDataManager::Instance().IsDataValid());
    // A missing save is not a damaged one, so nothing may be put aside for it.
    EXPECT_FALSE(StorageUtil::Exists("player.data.bad"));
    auto local = ClientLocalDataManager::Instance().LocalData;
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(StorageUtil::Exists(ClientLocalDataManager::FileName));
    Json saved = Json::parse(*StorageUtil::Load(ClientLocalDataManager::FileName));
    // Comparing the whole text pins the wrapper, the order of the keys and the null for a list
    // that was never set.
    EXPECT_EQ(saved.dump(),
              R"({"PlayerLocalData":{"PopAdsSystemCountList":null,"PopAdsRefreshTime":0,"DailyPopAdsNum":0}})");

    // Counters survive a reload; a broken device file is kept aside and replaced.
    local->DailyPopAdsNum = 3;
    local->PopAdsSystemCountList = "1|2";
    ASSERT_TRUE(ClientLocalDataManager::Instance().SaveClientData());
    // Loading replaces the held object, so the values are read through the manager again and not
    // through the pointer taken earlier.
    ClientLocalDataManager::Instance().LoadClientData();
    EXPECT_EQ(ClientLocalDataManager::Instance().LocalData->DailyPopAdsNum, 3u);
    EXPECT_EQ(ClientLocalDataManager::Instance().LocalData->PopAdsSystemCountList.Value(), "1|2");

    // These bytes were not written by a save and give no readable record, so the load must put
    // them aside and start a new one.
    WriteFileBytes(ClientLocalDataManager::FileName, "garbage");
    ClientLocalDataManager::Instance().LoadClientData();
    EXPECT_EQ(ReadFileBytes("playerLocal.data.bad"), "garbage");
    WriteFileBytes(ClientLocalDataManager::FileName, "more garbage");
    ClientLocalDataManager::Instance().LoadClientData();
    EXPECT_EQ(ReadFileBytes("playerLocal.data.bad"), "garbage") << "never replaced";
    EXPECT_EQ(ReadFileBytes("playerLocal.data.bad.2"), "more garbage");
    // The count is back from 3 to 0, which shows that a new record was made and the old one did
    // not stay in memory.
    EXPECT_EQ(ClientLocalDataManager::Instance().LocalData->DailyPopAdsNum, 0u);
    EXPECT_TRUE(StorageUtil::Exists(ClientLocalDataManager::FileName));
}

TEST_F(RecordTest, ServerCopyReplacesTheRecordFillsDefaultsAndIsWritten)
{
    ClientDataManager::Instance().InitNewPlayer();
    // The reply covers three cases: values to take over, a null that falls back to the default
    // true, and a missing KV that becomes "{}". The lower-case uid and the token lie next to the
    // record's own fields.
    Json reply = Json::parse(R"({"code":200,"data":{"Uid":77,"CharName":"srv","GoldStr":"5","MusicToggle":null,
                                 "uid":77,"token":"t"}})");
    ClientDataManager::Instance().LoadFromServer(reply);
    EXPECT_EQ(Held().Uid, 77u);
    EXPECT_EQ(Held().GoldStr, "5");
    EXPECT_TRUE(Held().MusicToggle);
    EXPECT_EQ(Held().KV, "{}");
    // This reads the file with no save called by the test, so LoadFromServer must have written it.
    EXPECT_EQ(SavedRecord()["CharName"], "srv");
}

TEST_F(RecordTest, SavingRefreshesEncodedFieldsOnlyOnceTheProxiesExist)
{
    ClientDataManager::Instance().InitNewPlayer();
    PlayerSimpleData& rec = Held();
    rec.BagItemsStr = "0,5,0,True";  // one slot only, as an odd server copy might hold
    rec.GunBuyCntDicStr = "3,2|1,5";
    ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());
    // Before GameDB is set up, the texts go to the file just as the record holds them: the single
    // slot is not filled up and the null stays null.
    EXPECT_EQ(SavedRecord()["BagItemsStr"], "0,5,0,True");
    EXPECT_TRUE(SavedRecord()["TaskDailyData"].is_null());

    // Has to come after the texts are set and saved, because the proxies take their starting state
    // from the held record and later saves encode that state back into it.
    GameDB::Instance().Init();
    GameDB::Instance().PlayerMixProxy->AddGunBuyCnt(9u);
    ASSERT_TRUE(ClientDataManager::Instance().SaveClientData());
    Json saved = SavedRecord();
    std::vector<BagItemText> bag = LogicUtil::StringToBagItems(saved["BagItemsStr"].get<std::string>());
    ASSERT_EQ(bag.size(), 12u);  // the board always has twelve slots
    // Gun 5 from the one-slot text is still in slot 0, and the missing slots were added behind it.
    EXPECT_EQ(bag[0].GunId(), 5u);
    EXPECT_EQ(bag[11].Index, 11u);
    // The existing pairs keep their order, 3 before 1, and the newly bought gun 9 is added at the
    // end with a count of 1.
    EXPECT_EQ(saved["GunBuyCntDicStr"], "3,2|1,5|9,1");
    // The field that was null before is now written as five zero counters.
    EXPECT_EQ(saved["TaskDailyData"], "0|0|0|0|0");
}

}  // namespace
}  // namespace player_test
