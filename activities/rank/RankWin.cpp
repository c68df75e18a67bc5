/*
 * Runs the leaderboard window: it requests both boards, keeps their entries by rank in maps that
 * the rows read through GetItemInfo, and switches between the two tabs. OnOpenAniComplete either
 * requests anew through RefreshRank or replays the tab selection on kept data; later refreshes
 * come from the countdown in OnTimer. A successful reply fills its map before its list is sized,
 * then updates the player's own row. The outcome for board 1 also sets _isHadNet, which decides
 * whether a tab change may show a list.
 */
#include "activities/rank/RankWin.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "data/net/NetSender.h"
#include "data/net/ReplyCode.h"
#include "data/net/ServerDB.h"
#include "engine/data/Format.h"
#include "framework/util/DateTimeUtil.h"
#include "framework/util/FilterWordUtil.h"
#include "framework/util/LanguageUtil.h"
#include "framework/services/Log.h"
#include "framework/services/TimerManager.h"
#include "framework/sound/PlaySound.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kButtonSound = "sounds/UI/Button";

/// A whole number sent as a JSON number or as numeric text; false for anything else. A number
/// beyond the 64-bit range saturates at its end.
bool ReadWhole(const Json& value, int64_t& out)
{
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    if (value.is_number_integer()) {
        // Clamped while still unsigned, because a value above kMax would not survive the cast.
        out = value.is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(value.get<uint64_t>(), kMax))
                                         : value.get<int64_t>();
        return true;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN, infinities and fractions are refused: 12.0 gives 12, while 12.5 fails.
        if (!std::isfinite(d) || d != std::floor(d)) return false;
        // 2^63 is the first double past the range.
        out = d >= 9223372036854775808.0 ? kMax : d < -9223372036854775808.0 ? kMin : static_cast<int64_t>(d);
        return true;
    }
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    const bool negative = !text.empty() && text[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (first == text.size()) return false;
    int64_t v = 0;
    for (size_t k = first; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        const int digit = text[k] - '0';
        // Negative text is built downwards because kMin has no positive counterpart: "-12" goes 0,
        // -1, -12. The limit is tested before multiplying, as signed overflow is undefined. Once v
        // reaches an end it stays there, but the remaining characters are still checked.
        if (negative) {
            v = v < (kMin + digit) / 10 ? kMin : v * 10 - digit;
        } else {
            v = v > (kMax - digit) / 10 ? kMax : v * 10 + digit;
        }
    }
    out = v;
    return true;
}

PlaySound* SoundOf(const engine::Ref<engine::Toggle>& toggle)
{
    engine::Toggle* t = toggle.Get();
    return t ? t->gameObject()->GetComponent<PlaySound>() : nullptr;
}

void SetList(engine::LoopVerticalScrollRect* list, int count)
{
    if (!list) return;
    list->SetTotalCount(count);
    list->RefreshCells();
}

void ShowObject(engine::Component* c, bool on)
{
    if (c) c->gameObject()->SetActive(on);
}

/// Every row of a list's content draws itself again.
void RedrawRows(engine::LoopVerticalScrollRect* list)
{
    if (!list) return;
    for (const auto& [index, cell] : list->visibleCells()) {
        if (RankItem* row = cell ? cell->GetComponent<RankItem>() : nullptr) row->UpdateInfo(0, 0);
    }
}

}  // namespace

RankWin::RankWin() : _currentTime(engine::DateTime::Now()) {}

RankWin::~RankWin()
{
    if (_timer) {
        // The manager may already be gone at shutdown, so the timer is cancelled only if it still
        // exists.
        if (TimerManager* timers = TimerManager::InstanceIfAlive()) timers->CancelTimer(_timer);
    }
}

void RankWin::ResetStatics()
{
    _infoDic1.clear();
    _infoDic2.clear();
    _rankTypeSelected = 1;
}

// Any type but 1 reads board 2. A rank without an entry gives a default STUInfo, which is an
// ordinary case because short lists are padded to ten rows.
RankWin::STUInfo RankWin::GetItemInfo(int type, int index)
{
    const auto& board = type == 1 ? _infoDic1 : _infoDic2;
    const auto it = board.find(index);
    return it == board.end() ? STUInfo{} : it->second;
}

void RankWin::OnSetBehavior()
{
    RankBhvr* view = mUIResView();
    if (!view) return;
    for (engine::Button* button : {view->_closeBtn.Get(), view->_closeBtn2.Get()}) {
        if (button) button->onClick.AddListener(this, &RankWin::OnClickClose);
    }
    if (engine::Toggle* toggle = view->_toggleTrace1.Get()) {
        // The view is new: its tabs start on the board last selected, without a click sound.
        toggle->SetIsOnWithoutNotify(_rankTypeSelected == 1);
        if (engine::Toggle* other = view->_toggleTrace2.Get()) other->SetIsOnWithoutNotify(_rankTypeSelected != 1);
        // One listener serves both tabs: true from the first toggle means board 1, false means
        // board 2.
        toggle->onValueChanged.AddListener(this, &RankWin::OnValueChanged);
    }
    ShowSelf(1);
    ShowObject(view->_selfTraceInfo.Get(), _rankTypeSelected == 1);
    ShowObject(view->_selfLevelInfo.Get(), _rankTypeSelected != 1);
    ShowObject(view->_scrollTraceRect.Get(), false);
    ShowObject(view->_scrollLevelRect.Get(), false);
    UpdateShowToggle();
}

void RankWin::OnOpenAniComplete()
{
    UIWindow::OnOpenAniComplete();
    const double age = DateTimeUtil::GetTimeFix(_currentTime);
    // Kept data is reused only if board 1 has entries, its age is below _cCD and _isHadNet is set.
    if (_infoDic1.empty() || age >= _cCD || !_isHadNet) {
        _currentTime = engine::DateTime::Now();
        RefreshRank();
        _refreshTime = _cCD;
        // Called once directly so that the label is filled without waiting for the first tick.
        OnTimer();
        StartTimer();
        return;
    }
    RankBhvr* view = mUIResView();
    if (!view) return;
    // The kept boards are shown again as a tab change would, without its click sound.
    PlaySound* sound1 = SoundOf(view->_toggleTrace1);
    PlaySound* sound2 = SoundOf(view->_toggleTrace2);
    if (sound1) sound1->SoundPath.clear();
    if (sound2) sound2->SoundPath.clear();
    // Invoking the event runs OnValueChanged although the toggle's state has not changed. It also
    // reaches the view's sound listener, hence the paths cleared above and restored below.
    if (engine::Toggle* toggle = view->_toggleTrace1.Get()) toggle->onValueChanged.Invoke(_rankTypeSelected == 1);
    if (sound1) sound1->SoundPath = kButtonSound;
    if (sound2) sound2->SoundPath = kButtonSound;
}

void RankWin::RefreshRank()
{
    if (RankBhvr* view = mUIResView()) {
        if (engine::Text* notice = view->_outLine.Get()) {
            notice->SetText("");
            notice->gameObject()->SetActive(false);
        }
    }
    // A reply may come after the window is destroyed. The weak pointer has then expired, and the
    // callback returns before it touches this.
    const std::weak_ptr<int> alive = mAlive;
    // Each map is emptied before its request because ReadBoard only adds or overwrites entries;
    // ranks missing from the new reply would otherwise linger.
    _infoDic1.clear();
    ServerDB::SendGetRank(
        1,
        [this, alive](const Json& reply) {
            if (!alive.expired()) OnBoard1(reply);
        },
        [this, alive](const std::string& error) {
            if (!alive.expired()) OnBoard1Error(error);
        });
    _infoDic2.clear();
    ServerDB::SendGetRank(
        2,
        [this, alive](const Json& reply) {
            if (!alive.expired()) OnBoard2(reply);
        },
        [this, alive](const std::string& error) {
            if (!alive.expired()) OnBoard2Error(error);
        });
}

// Returns the player's own rank, or 0 when unknown, and stores the usable entries in board by
// rank; a repeated rank overwrites the earlier one. A malformed entry is skipped without losing
// the others. entryCount is the raw array size, skipped entries included.
int RankWin::ReadBoard(const Json& reply, std::map<int, STUInfo>& board, int& entryCount)
{
    entryCount = 0;
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) return 0;
    int64_t own = 0;
    if (const auto rank = data->find("rank"); rank == data->end() || !ReadWhole(*rank, own)) own = 0;
    const auto infos = data->find("infos");
    if (infos == data->end() || !infos->is_array()) return static_cast<int>(std::clamp<int64_t>(own, 0, INT32_MAX));
    entryCount = static_cast<int>(infos->size());
    for (const Json& entry : *infos) {
        if (!entry.is_object()) continue;
        const auto name = entry.find("CharName");
        if (name == entry.end() || !name->is_string()) continue;
        int64_t rank = 0;
        const auto rankIt = entry.find("rank");
        if (rankIt == entry.end() || !ReadWhole(*rankIt, rank) || rank < 1 || rank > INT32_MAX) continue;
        int64_t score = 0;
        // A missing or unreadable score keeps the entry with score 0, which RankItem draws as
        // dashes.
        if (const auto scoreIt = entry.find("score"); scoreIt == entry.end() || !ReadWhole(*scoreIt, score)) score = 0;
        // Names reach every player's board: filtered, and shown as plain text.
        board[static_cast<int>(rank)] =
            STUInfo{FilterWordUtil::Filter(name->get<std::string>()), static_cast<int>(rank), score};
    }
    return static_cast<int>(std::clamp<int64_t>(own, 0, INT32_MAX));
}

void RankWin::OnBoard1(const Json& reply)
{
    ChengeOutlineInfo(NetSender::CodeText(reply));
    Log::Debug("RefreshRank success: " + reply.dump().substr(0, 2048));
    RankBhvr* view = mUIResView();
    if (ReplyCode::Of(NetSender::CodeText(reply)) == ReplyCode::kOk && reply.contains("data")) {
        int entries = 0;
        const int own = ReadBoard(reply, _infoDic1, entries);
        // The map must be filled by now, since rows look up their entries when drawn. With 3
        // entries the list still gets 10 rows; with 50 it gets 50.
        if (view) SetList(view->_scrollTraceRect.Get(), std::max(entries, 10));
        TakeSelf(_infoDic1, own, _selfRankInfo1);
        ShowSelf(1);
        if (view) RedrawRows(view->_scrollTraceRect.Get());
    } else {
        TakeSelf(_infoDic1, 0, _selfRankInfo1);
        ShowSelf(1);
    }
    // This reply reveals whichever list is selected, even board 2's; OnBoard2 leaves visibility
    // alone.
    if (view) ShowSelectedList();
    // Any reply counts, even one with an error code; OnBoard1Error clears the flag.
    _isHadNet = true;
}

void RankWin::OnBoard2(const Json& reply)
{
    Log::Debug("RefreshRank success: " + reply.dump().substr(0, 2048));
    ChengeOutlineInfo(NetSender::CodeText(reply));
    if (ReplyCode::Of(NetSender::CodeText(reply)) != ReplyCode::kOk || !reply.contains("data")) {
        TakeSelf(_infoDic2, 0, _selfRankInfo2);
        ShowSelf(2);
        return;
    }
    RankBhvr* view = mUIResView();
    int entries = 0;
    const int own = ReadBoard(reply, _infoDic2, entries);
    if (view) SetList(view->_scrollLevelRect.Get(), std::max(entries, 10));
    TakeSelf(_infoDic2, own, _selfRankInfo2);
    ShowSelf(2);
    if (view) RedrawRows(view->_scrollLevelRect.Get());
}

void RankWin::TakeSelf(const std::map<int, STUInfo>& board, int own, STUInfo& self)
{
    // A reply without the player (out of the top 50, or no board at all) leaves no own entry: the
    // rank kept from an earlier reply now belongs to someone else.
    const auto it = board.find(own);
    // With own 7, the entry at key 7 is copied; if that key is absent, self is reset. Rank 0
    // stands for no rank and is ruled out explicitly.
    self = own != 0 && it != board.end() ? it->second : STUInfo{};
}

void RankWin::ShowSelf(int board)
{
    RankBhvr* view = mUIResView();
    RankItem* row = view ? (board == 1 ? view->_selfTraceInfo.Get() : view->_selfLevelInfo.Get()) : nullptr;
    const STUInfo& self = board == 1 ? _selfRankInfo1 : _selfRankInfo2;
    if (row) row->ShowEntry(board, self.rank, self.CharName, self.score);
}

void RankWin::ShowNoNetNotice()
{
    RankBhvr* view = mUIResView();
    engine::Text* notice = view ? view->_outLine.Get() : nullptr;
    if (!notice) return;
    // A failed request brings no reply code, so the login state is used to recognise maintenance.
    const bool maintenance = NetSender::LoginState == NetSender::SenderLoginState::ServerMaintain;
    notice->SetText(LanguageUtil::GetLanguage(maintenance ? "KEY_TIPS_41" : "KEY_TIPS_26"));
    notice->gameObject()->SetActive(true);
}

// With _isHadNet off, OnValueChanged keeps both lists hidden and the next OnOpenAniComplete
// requests again. The own rows are left as they are.
void RankWin::OnBoard1Error(const std::string& error)
{
    if (RankBhvr* view = mUIResView()) {
        ShowObject(view->_scrollTraceRect.Get(), false);
        ShowObject(view->_scrollLevelRect.Get(), false);
    }
    ShowNoNetNotice();
    _isHadNet = false;
    Log::Debug("RefreshRank1 error: " + error);
}

void RankWin::OnBoard2Error(const std::string& error)
{
    Log::Debug("RefreshRank2 error: " + error);
    ShowNoNetNotice();
}

void RankWin::ShowSelectedList()
{
    RankBhvr* view = mUIResView();
    if (!view) return;
    ShowObject(_rankTypeSelected == 1 ? static_cast<engine::Component*>(view->_scrollTraceRect.Get())
                                      : static_cast<engine::Component*>(view->_scrollLevelRect.Get()),
               true);
}

// Both boards' replies come here with their code text, so the later one decides whether the notice
// shows.
void RankWin::ChengeOutlineInfo(const std::string& info)
{
    RankBhvr* view = mUIResView();
    engine::Text* notice = view ? view->_outLine.Get() : nullptr;
    if (!notice) return;
    if (ReplyCode::Of(info) == ReplyCode::kOk) {
        notice->SetText("");
        notice->gameObject()->SetActive(false);
        return;
    }
    const bool maintenance = ReplyCode::Of(info) == ReplyCode::kMaintenance;
    notice->SetText(LanguageUtil::GetLanguage(maintenance ? "KEY_TIPS_41" : "KEY_TIPS_42"));
    notice->gameObject()->SetActive(true);
}

// Shows the remaining seconds, then counts down. A tick at 1 shows 00:01, reaches 0, requests both
// boards and restarts from _cCD, so the label goes on from there without showing 00:00.
void RankWin::OnTimer()
{
    const uint32_t r = _refreshTime;
    if (RankBhvr* view = mUIResView()) {
        if (engine::Text* text = view->_refreshTime.Get()) {
            // Whole hours are dropped: 3725 leaves 125 seconds, shown as 02:05.
            text->SetText(engine::Format(" {0:00}:{1:00}", (r % 3600) / 60, r % 60));
        }
    }
    // The value is unsigned, so decrementing 0 would wrap to a huge number.
    _refreshTime = r > 0 ? r - 1 : 0;
    if (_refreshTime == 0) {
        RefreshRank();
        _refreshTime = _cCD;
        _currentTime = engine::DateTime::Now();
    }
}

void RankWin::StartTimer()
{
    // A second timer would make the countdown run at double speed; the existing one lasts until
    // the destructor cancels it.
    if (_timer) return;
    _currentTime = engine::DateTime::Now();
    const std::weak_ptr<int> alive = mAlive;
    _timer = TimerManager::Instance()->Register(
        1.0f,
        [this, alive] {
            if (!alive.expired()) OnTimer();
        },
        {}, true, true, nullptr);
}

void RankWin::OnValueChanged(bool value)
{
    _rankTypeSelected = value ? 1 : 2;
    if (RankBhvr* view = mUIResView()) {
        const bool first = _rankTypeSelected == 1;
        ShowObject(view->_scrollTraceRect.Get(), first);
        ShowObject(view->_selfTraceInfo.Get(), first);
        ShowObject(view->_scrollLevelRect.Get(), !first);
        ShowObject(view->_selfLevelInfo.Get(), !first);
        ShowSelf(_rankTypeSelected);
    }
    UpdateShowToggle();
    // Comes last to override the switching above: without a connection the tab, highlight and own
    // row still change, but no list shows.
    if (RankBhvr* view = mUIResView(); view && !_isHadNet) {
        ShowObject(view->_scrollTraceRect.Get(), false);
        ShowObject(view->_scrollLevelRect.Get(), false);
    }
}

void RankWin::UpdateShowToggle()
{
    Log::Debug("rank board " + std::to_string(_rankTypeSelected));
    RankBhvr* view = mUIResView();
    if (!view) return;
    view->StartRoutine(_rankTypeSelected == 1 ? view->laterShowTog1() : view->laterShowTog2());
}

void RankWin::OnClickClose()
{
    Hide();
}

// Empties and hides both lists as the closing animation begins. The maps are left alone, so
// GetItemInfo still answers from them.
void RankWin::OnBeginPlayHideAni()
{
    UIWindow::OnBeginPlayHideAni();
    RankBhvr* view = mUIResView();
    if (!view) return;
    for (engine::LoopVerticalScrollRect* list : {view->_scrollTraceRect.Get(), view->_scrollLevelRect.Get()}) {
        SetList(list, 0);
        ShowObject(list, false);
    }
}
