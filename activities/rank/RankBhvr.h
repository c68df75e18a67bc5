#pragma once

#include "activities/rank/RankItem.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/LoopScrollRect.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/widgets/Toggle.h"
#include "framework/ui/UIBehavior.h"

/// The leaderboard window's view: two tabs (board 1 on _toggleTrace1, board 2 on the other), one
/// looping list and one self row per board, the countdown and the network notice.
class RankBhvr : public UIBehavior {
public:
    engine::Ref<engine::Button> _closeBtn;
    engine::Ref<engine::Button> _closeBtn2;
    engine::Ref<engine::Text> _refreshTime;
    engine::Ref<engine::Text> _outLine;
    engine::Ref<engine::Toggle> _toggleTrace1;
    engine::Ref<engine::Toggle> _toggleTrace2;
    engine::Ref<engine::LoopVerticalScrollRect> _scrollTraceRect;
    engine::Ref<engine::LoopVerticalScrollRect> _scrollLevelRect;
    engine::Ref<RankItem> _selfTraceInfo;
    engine::Ref<RankItem> _selfLevelInfo;

    /// A toggle's click sound plays when it turns on.
    void Awake() override;
    /// After one frame: only the selected tab's highlight shows.
    engine::Routine laterShowTog1();
    engine::Routine laterShowTog2();
    /// The board of a list of this view: 1, 2, or 0 for neither.
    int BoardOfList(const engine::LoopScrollRect* list) const;

    /// Removes the listeners of both close buttons, both toggles and both lists.
    void RemoveAllListen() override;

private:
    void ShowHighlight(int board);
    void OnToggleSound1(bool on);
    void OnToggleSound2(bool on);
};
