/*
 * Loads the configuration tables one after another and keeps each as a shared read-only object.
 * Init with a callback starts the chain, ReadEachField requests one table, and its completion
 * moves to the next until the list ends or a table fails; Finish then reports the result once.
 * kTables pairs each resource name with the reader that fills the matching member. A generation
 * number, raised by Init and Clear, keeps completions of an abandoned chain from advancing the
 * current one.
 */
#include "data/config/GameConfigManager.h"

#include <array>
#include <string>
#include <utility>

#include "data/config/ConfigTableReader.h"
#include "engine/resources/TextAsset.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/pools/ResourceManager.h"

namespace {

// Unwraps shared_ptr<const T> to T, so ReadInto can build a table it may still modify. The primary
// template has no body, so a member of another type fails to compile.
template <class T>
struct TableType;
template <class T>
struct TableType<std::shared_ptr<const T>> {
    using type = T;
};

// The reuse of read tables: on or off, and the generation the kept tables belong to.
bool sReuseTables = false;
// Each ReadInto instantiation has its own kept table, out of reach from outside. Raising this one
// number outdates them all: a table kept under 0 no longer matches once it is 1.
unsigned sReuseGeneration = 0;

template <auto Member>
bool ReadInto(GameConfigManager& self, std::string_view text, std::string* error)
{
    using Table = typename TableType<std::decay_t<decltype(self.*Member)>>::type;
    // The last table read from a text, handed out again for the same text while reuse is on.
    static std::string keptText;
    static std::shared_ptr<const Table> kept;
    static unsigned keptGeneration = 0;
    // The whole text is compared, so a hit costs a string comparison instead of a parse. Sharing
    // the object is possible because it is const.
    if (sReuseTables && kept && keptGeneration == sReuseGeneration && keptText == text) {
        self.*Member = kept;
        return true;
    }
    auto table = std::make_shared<Table>();
    // Parsing fills a local table, so on failure the member keeps its former one.
    if (!Configs::ConfigTableReader::Read(text, *table, error)) {
        return false;
    }
    if (sReuseTables) {
        keptText.assign(text);
        kept = table;
        keptGeneration = sReuseGeneration;
    } else if (kept) {
        // With reuse off, the next successful read of this table lets go of the kept copy and its
        // text.
        keptText.clear();
        kept.reset();
    }
    self.*Member = std::move(table);
    return true;
}

// The language table also answers LanguageUtil from the moment it arrives.
bool ReadLanguage(GameConfigManager& self, std::string_view text, std::string* error)
{
    if (!ReadInto<&GameConfigManager::CfgLanguage>(self, text, error)) {
        return false;
    }
    // The lookup captures its own reference, so the strings it points to stay alive even after the
    // manager's member is replaced. An unknown key gives nullptr.
    std::shared_ptr<const Configs::CfgLanguage> table = self.CfgLanguage;
    LanguageUtil::SetTable([table](const std::string& key) -> const std::string* {
        const Configs::LanguageData* row = table->Item(key);
        return row ? &row->Chinese : nullptr;
    });
    return true;
}

struct TableSlot {
    const char* name;
    GameConfigManager::TableReader read;
};

// The order here is the load order and the meaning of index in TableName and ReadTable. A new
// table also needs its member, the array size, IsLoaded and Clear.
const std::array<TableSlot, 13> kTables = {{
    {"CfgWeapon", &ReadInto<&GameConfigManager::CfgWeapon>},
    {"CfgLanguage", &ReadLanguage},
    {"CfgPlayerLevel", &ReadInto<&GameConfigManager::CfgPlayerLevel>},
    {"CfgItemBase", &ReadInto<&GameConfigManager::CfgItemBase>},
    {"CfgTask", &ReadInto<&GameConfigManager::CfgTask>},
    {"CfgSignInReward", &ReadInto<&GameConfigManager::CfgSignInReward>},
    {"CfgTimeProps", &ReadInto<&GameConfigManager::CfgTimeProps>},
    {"CfgLuckDraw", &ReadInto<&GameConfigManager::CfgLuckDraw>},
    {"CfgPrivilege", &ReadInto<&GameConfigManager::CfgPrivilege>},
    {"CfgTargetStyle", &ReadInto<&GameConfigManager::CfgTargetStyle>},
    {"CfgStageElement", &ReadInto<&GameConfigManager::CfgStageElement>},
    {"CfgMuzzleFX", &ReadInto<&GameConfigManager::CfgMuzzleFX>},
    {"CfgMountings", &ReadInto<&GameConfigManager::CfgMountings>},
}};

}  // namespace

void GameConfigManager::Init()
{
    Log::Error("Please use Init(Action<bool>)");
}

void GameConfigManager::Init(std::function<void(bool)> callBack)
{
    mCallBack = std::move(callBack);
    mReadIndex = 0;
    ++mLoadGeneration;
    ReadEachField();
}

void GameConfigManager::Uninit() {}

void GameConfigManager::ReadEachField()
{
    if (mReadIndex >= kTables.size()) {
        Finish(true);
        return;
    }
    // Captured by value below, so the completion can compare the number it started with to the
    // current one.
    const unsigned generation = mLoadGeneration;
    const TableSlot& slot = kTables[mReadIndex];
    LoadJson(slot.name, slot.read, [this, generation](bool ok) {
        if (generation != mLoadGeneration) {
            return;
        }
        if (!ok) {
            Finish(false);
            return;
        }
        ++mReadIndex;
        ReadEachField();
    });
}

void GameConfigManager::LoadJson(const std::string& name, TableReader read, std::function<void(bool)> callBack)
{
    // The callback may run after this function has returned, so it holds copies of the name and
    // reader. A missing asset and an invalid text both end as false.
    ResourceManager::Instance()->AsyncLoadResource<engine::TextAsset>(
        "Config/" + name, [this, name, read, cb = std::move(callBack)](std::shared_ptr<engine::TextAsset> asset) {
            bool ok = false;
            if (!asset) {
                Log::Error("config table missing: Config/" + name);
            } else {
                std::string error;
                ok = read(*this, asset->text(), &error);
                if (!ok) {
                    Log::Error("config table Config/" + name + " is not valid: " + error);
                }
            }
            if (cb) {
                cb(ok);
            }
        });
}

void GameConfigManager::Finish(bool ok)
{
    // Taken out first: the callback may start a new load (the start-up retry).
    std::function<void(bool)> callBack = std::move(mCallBack);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly, and before
    // the call so that a callback set by a new Init survives.
    mCallBack = nullptr;
    if (callBack) {
        callBack(ok);
    }
}

size_t GameConfigManager::TableCount()
{
    return kTables.size();
}

const char* GameConfigManager::TableName(size_t index)
{
    return index < kTables.size() ? kTables[index].name : "";
}

// Fills one table directly from text, without touching the load chain or its callback. An index
// out of range returns false and leaves error unwritten.
bool GameConfigManager::ReadTable(size_t index, std::string_view text, std::string* error)
{
    if (index >= kTables.size()) {
        return false;
    }
    return kTables[index].read(*this, text, error);
}

void GameConfigManager::SetReuseParsedTables(bool on)
{
    // Only the change from on to off raises the generation; repeating the current setting changes
    // nothing.
    if (sReuseTables && !on) ++sReuseGeneration;
    sReuseTables = on;
}

bool GameConfigManager::IsLoaded() const
{
    // Tests that each table object exists, not that it has rows: a valid file with an empty "Dic"
    // counts as loaded.
    return CfgWeapon && CfgLanguage && CfgPlayerLevel && CfgItemBase && CfgTask && CfgSignInReward && CfgTimeProps &&
           CfgLuckDraw && CfgPrivilege && CfgTargetStyle && CfgStageElement && CfgMuzzleFX && CfgMountings;
}

void GameConfigManager::Clear()
{
    ++mLoadGeneration;
    mReadIndex = 0;
    mCallBack = nullptr;
    CfgWeapon.reset();
    CfgLanguage.reset();
    CfgPlayerLevel.reset();
    CfgItemBase.reset();
    CfgTask.reset();
    CfgSignInReward.reset();
    CfgTimeProps.reset();
    CfgLuckDraw.reset();
    CfgPrivilege.reset();
    CfgTargetStyle.reset();
    CfgStageElement.reset();
    CfgMuzzleFX.reset();
    CfgMountings.reset();
    // The installed lookup holds its own reference to the language table, so resetting the member
    // alone would leave it answering.
    LanguageUtil::SetTable(nullptr);
}
