#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "activities/rank/RankBhvr.h"
#include "engine/data/DateTime.h"
#include "framework/ui/UIWindow.h"

class Timer;

/// The leaderboard window: board 1 (best challenge score) and board 2 (stage reached), the top 50
/// of each from GET_RANK in a looping list of at least 10 rows, medals for 1 to 3 and the player's
/// own row. Both boards are asked for at an opening when board 1 is empty, older than 30 minutes
/// or was not answered, and every 1800 s of real time from then on for the rest of the run.
class RankWin : public UIWindow {
public:
    /// One board entry; score 0 draws as absent.
    struct STUInfo {
        std::string CharName;
        int rank = 0;
        int64_t score = 0;
    };

    static constexpr uint32_t _cCD = 1800;

    RankWin();
    ~RankWin() override;

    std::string UIPath() override { return "Builds/rank/rank"; }
    ListenMap ListenEvents() override { return {}; }
    /// Binds the close buttons and the first tab, draws the self row, hides both lists.
    void OnSetBehavior() override;
    /// Refreshes, or shows the boards kept in memory.
    void OnOpenAniComplete() override;
    /// Both lists empty and hidden.
    void OnBeginPlayHideAni() override;

    static int GetBoardType() { return _rankTypeSelected; }
    /// The entry at rank index of a board; an empty entry when there is none.
    static STUInfo GetItemInfo(int type, int index);
    /// Forgets the boards and the selected tab (a new run).
    static void ResetStatics();

    /// Asks for both boards.
    void RefreshRank();
    void OnTimer();
    void StartTimer();
    void ChengeOutlineInfo(const std::string& info);
    void UpdateShowToggle();
    /// The first tab's value: on selects board 1, off board 2.
    void OnValueChanged(bool value);
    void OnClickClose();

    /// Reads one board reply into its map; its entries that name no player, or whose rank is not
    /// a whole number from 1, are skipped. Returns the own rank ("data"."rank", 0 when missing).
    static int ReadBoard(const nlohmann::ordered_json& reply, std::map<int, STUInfo>& board, int& entryCount);

    static inline std::map<int, STUInfo> _infoDic1;
    static inline std::map<int, STUInfo> _infoDic2;
    static inline int _rankTypeSelected = 1;

    uint32_t _refreshTime = _cCD;
    engine::DateTime _currentTime;
    STUInfo _selfRankInfo1;
    STUInfo _selfRankInfo2;
    bool _isHadNet = false;
    std::shared_ptr<Timer> _timer;

    RankBhvr* mUIResView() const { return ViewAs<RankBhvr>(); }

private:
    void OnBoard1(const nlohmann::ordered_json& reply);
    void OnBoard2(const nlohmann::ordered_json& reply);
    void OnBoard1Error(const std::string& error);
    void OnBoard2Error(const std::string& error);
    void ShowNoNetNotice();
    void ShowSelectedList();
    /// The player's own entry of a reply's board: its entry at the own rank, or none.
    static void TakeSelf(const std::map<int, STUInfo>& board, int own, STUInfo& self);
    /// Draws a board's self row from the kept own entry.
    void ShowSelf(int board);
    // Replies and timer ticks that come after the controller has gone do nothing.
    std::shared_ptr<int> mAlive = std::make_shared<int>(0);
};
