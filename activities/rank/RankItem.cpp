/*
 * Draws one leaderboard row, either in a list or as the player's own place. A list row starts in
 * ScrollCellIndex, which fixes its board and position, and UpdateInfo then fetches the matching
 * entry from RankWin. A self row starts in ShowEntry, with its data passed in. Both paths end in
 * Draw, which chooses between medal and number by _index.
 */
#include "activities/rank/RankItem.h"

#include "activities/rank/RankBhvr.h"
#include "activities/rank/RankWin.h"
#include "data/player/LogicUtil.h"
#include "engine/core/GameObject.h"
#include "engine/data/Utf16.h"
#include "framework/util/LanguageUtil.h"
#include "framework/ui/UITools.h"

// ASCII counts 1, except '?', which counts 2 like everything else. A name of 20 letters is over
// 16, so 14 are kept and the ellipsis brings the width back to 16.
std::string RankItem::ClipName(const std::string& name)
{
    if (LogicUtil::StrLength(name) <= kNameUnits) return name;
    const std::u16string units = engine::Utf8ToUtf16(name);
    std::u16string kept;
    int width = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        // A character outside the basic plane takes two UTF-16 units; they count 2 together and
        // are kept or dropped as one.
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size();
        const int w = (c < 0x80 && c != u'?') ? 1 : 2;
        // Room is left for the ellipsis (one wide character).
        if (width + w > kNameUnits - 2) break;
        width += w;
        kept += c;
        if (pair) kept += units[++i];
    }
    return engine::Utf16ToUtf8Replacing(kept) + "\u2026";
}

int RankItem::ListBoard() const
{
    const engine::LoopScrollRect* list = gameObject()->GetComponentInParent<engine::LoopScrollRect>(true);
    const RankBhvr* view = gameObject()->GetComponentInParent<RankBhvr>(true);
    return list && view ? view->BoardOfList(list) : 0;
}

void RankItem::ScrollCellIndex(int id)
{
    _index = id + 1;
    // The row belongs to one board's list: it draws that board, whichever tab is selected.
    const int board = ListBoard();
    _type = board != 0 ? board : RankWin::GetBoardType();
    if (engine::Text* text = _indexNum.Get()) text->SetText(std::to_string(_index));
    UpdateInfo(0, 0);
}

void RankItem::UpdateInfo(int type, int index)
{
    if (type != 0) _type = type;
    if (index != 0) {
        _index = index;
    } else {
        index = _index;
    }
    const RankWin::STUInfo e = RankWin::GetItemInfo(_type, index);
    Draw(e.rank, e.CharName, e.score);
}

void RankItem::ShowEntry(int type, int rank, const std::string& name, int64_t score)
{
    _type = type;
    _index = rank;
    Draw(rank, name, score);
}

void RankItem::Draw(int rank, const std::string& name, int64_t score)
{
    const bool present = score != 0;
    const std::string t = present ? std::to_string(rank) : "-";
    if (engine::Text* text = _indexNum.Get()) text->SetText(t);
    gameObject()->SetName(t);
    if (engine::Text* text = _name.Get()) text->SetText(present ? ClipName(name) : "- -");
    if (engine::Text* text = _infoWords.Get()) {
        text->SetText((present ? std::to_string(score) : "-") + " " +
                      LanguageUtil::GetLanguage(_type == 1 ? "KEY_Points" : "KEY_Pass"));
    }
    engine::Image* medal = _topIndexPic.Get();
    engine::Image* plain = _orderIndexPic.Get();
    engine::Text* number = _indexNum.Get();
    // The medal follows _index, not the rank argument, so list places 1 to 3 show one even when
    // their entry is empty.
    if (_index >= 1 && _index <= 3) {
        if (medal) {
            UITools::FillIcon("icon/r" + std::to_string(_index), medal, true);
            medal->gameObject()->SetActive(true);
        }
        if (plain) plain->gameObject()->SetActive(false);
        if (number) number->gameObject()->SetActive(false);
        return;
    }
    if (medal) medal->gameObject()->SetActive(false);
    if (plain) plain->gameObject()->SetActive(true);
    if (!number) return;
    number->gameObject()->SetActive(true);
    // Longer numbers get a smaller font: 57 uses 26, 570 uses 22 and 5700 uses 18. From 10000 on,
    // the text itself is replaced.
    if (rank >= 10000) {
        number->SetFontSize(12);
        number->SetText("9999+");
    } else {
        number->SetFontSize(rank >= 1000 ? 18 : rank >= 100 ? 22 : 26);
    }
}
