#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/text/Text.h"

/// One leaderboard row (a list row or a self row): medal or rank number, name and score with the
/// board's unit.
class RankItem : public engine::Behaviour {
public:
    engine::Ref<engine::Image> _orderIndexPic;
    engine::Ref<engine::Image> _topIndexPic;
    engine::Ref<engine::Text> _indexNum;
    engine::Ref<engine::Text> _name;
    engine::Ref<engine::Text> _infoWords;
    /// The row's position from 1; for a self row the player's rank.
    int _index = 0;
    /// The board the row draws: 1 or 2.
    int _type = 1;

    /// Called by the looping list (through the view) with the list position (from 0): a row draws
    /// the board of the list it belongs to, whichever tab is shown.
    void ScrollCellIndex(int id);
    /// Draws the row; 0 for either argument keeps the row's own value.
    void UpdateInfo(int type, int index);
    /// Draws a self row from the player's own entry (rank, name, score): score 0 shows the dashes.
    void ShowEntry(int type, int rank, const std::string& name, int64_t score);

    /// Names longer than this many display units (a wide character counts 2) are cut with "…".
    static constexpr int kNameUnits = 16;
    static std::string ClipName(const std::string& name);

private:
    int ListBoard() const;
    void Draw(int rank, const std::string& name, int64_t score);
};
