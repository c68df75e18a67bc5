/*
 * Turns a press on this object into one event without arguments and changes no aim state itself.
 */
#include "battle/weapon/BattleCloseAutoAim.h"

#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"

void BattleCloseAutoAim::OnPointerDown(engine::PointerEventData&)
{
    EventManger::Instance().Trigger(EventName::EVENT_CLOSE_AUTOAIM, {});
}
