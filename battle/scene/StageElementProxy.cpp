/*
 * Keeps its own copy of the stage element rows and answers each lookup by walking that copy from
 * the first row.
 */
#include "battle/scene/StageElementProxy.h"

#include "data/config/ConfigTables.h"
#include "data/config/GameConfigManager.h"

void StageElementProxy::Init()
{
    const auto& table = GameConfigManager::Instance().CfgStageElement;
    _dataList = table ? table->mDataList : std::vector<Configs::StageElementData>{};
}

const Configs::StageElementData* StageElementProxy::GetStyleData(const engine::Decimal& level) const
{
    for (const Configs::StageElementData& row : _dataList) {
        const engine::Decimal start(row.stageIdStart);
        const engine::Decimal end(row.stageIdEnd);
        // With start 10 and end 20, levels 10 and 20 both match and 21 does not; with end -1,
        // level 21 matches too.
        if (row.stageIdEnd < 0 ? level >= start : (start <= level && level <= end)) return &row;
    }
    return nullptr;
}
