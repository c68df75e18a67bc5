#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/config/ConfigTables.h"
#include "framework/services/SingleManger.h"

/// The content tables, loaded once at start-up one after another. Each field stays null until its
/// table has arrived; the field names are the resource names under "Config/".
class GameConfigManager : public SingleManger<GameConfigManager> {
public:
    // Declaration order is the loading order.
    std::shared_ptr<const Configs::CfgWeapon> CfgWeapon;
    std::shared_ptr<const Configs::CfgLanguage> CfgLanguage;
    std::shared_ptr<const Configs::CfgPlayerLevel> CfgPlayerLevel;
    std::shared_ptr<const Configs::CfgItemBase> CfgItemBase;
    std::shared_ptr<const Configs::CfgTask> CfgTask;
    std::shared_ptr<const Configs::CfgSignInReward> CfgSignInReward;
    std::shared_ptr<const Configs::CfgTimeProps> CfgTimeProps;
    std::shared_ptr<const Configs::CfgLuckDraw> CfgLuckDraw;
    std::shared_ptr<const Configs::CfgPrivilege> CfgPrivilege;
    std::shared_ptr<const Configs::CfgTargetStyle> CfgTargetStyle;
    std::shared_ptr<const Configs::CfgStageElement> CfgStageElement;
    std::shared_ptr<const Configs::CfgMuzzleFX> CfgMuzzleFX;
    std::shared_ptr<const Configs::CfgMountings> CfgMountings;

    /// Reads one table text into its field; false (field untouched) when the text is not a table.
    using TableReader = bool (*)(GameConfigManager& self, std::string_view text, std::string* error);

    GameConfigManager() = default;

    /// Only logs that the callback form must be used.
    void Init() override;
    /// Loads every table from the first, then calls back true; a missing or broken table stops the
    /// load there and calls back false (tables before it stay loaded). Calling it again starts over.
    void Init(std::function<void(bool)> callBack) override;
    /// Nothing to stop.
    void Uninit() override;

    /// Loads the table at the read index, and on its arrival the next one, until all are read.
    void ReadEachField();
    /// Requests "Config/<name>", reads its text with `read`, then calls back whether that worked.
    void LoadJson(const std::string& name, TableReader read, std::function<void(bool)> callBack);

    /// Number of tables (13).
    static size_t TableCount();
    /// Resource name of the table at a loading position ("CfgWeapon" first).
    static const char* TableName(size_t index);
    /// Reads a table text into the field of that position (tools and tests); false when it is not a table.
    bool ReadTable(size_t index, std::string_view text, std::string* error = nullptr);
    /// True once every table field is set.
    bool IsLoaded() const;
    /// Drops every table and the language lookup (tests).
    void Clear();
    /// While on, a table read from the same text as the last read of that table gets that read's
    /// table again (tables are immutable once read), so a process that starts the game many times
    /// parses each text once. Off by default: the game reads every table once per run anyway.
    /// Turning it off forgets the kept tables.
    static void SetReuseParsedTables(bool on);

private:
    void Finish(bool ok);

    size_t mReadIndex = 0;
    unsigned mLoadGeneration = 0;  // an Init that starts over ignores answers to the older one
};
