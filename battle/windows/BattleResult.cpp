/*
 * Takes the player from a result window to the hall: the result is hidden first, then the battle
 * state goes off and the caller's action runs, from the hall's show callback or at once when there
 * is no hidden hall to show.
 */
#include "battle/windows/BattleResult.h"

#include "battle/modes/PlayerBattleProxy.h"
#include "data/player/GameDB.h"
#include "framework/ui/PanelManager.h"
#include "framework/ui/UIWindow.h"

void BattleResult::ReturnToHall(UIWindow* result, std::function<void()> hallAction)
{
    if (result) result->Hide();
    auto done = [hallAction = std::move(hallAction)] {
        if (GameDB::HasInstance() && GameDB::Instance().PlayerBattleProxy) {
            GameDB::Instance().PlayerBattleProxy->SetBattleState(false);
        }
        if (hallAction) hallAction();
    };
    UIWindow* hall = PanelManager::FindByName("HallWin");
    if (!hall || hall->IsActive()) {
        // A shown hall would not call back; the battle must still end.
        done();
        return;
    }
    hall->Show([done](UIWindow*) { done(); });
}
