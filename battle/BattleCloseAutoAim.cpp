/*
 * Turns a pointer press into an EVENT_CLOSE_AUTOAIM event that carries no arguments.
 */
#include "battle/BattleCloseAutoAim.h"

#include "framework/EventManger.h"
#include "framework/EventName.h"

void BattleCloseAutoAim::OnPointerDown(engine::PointerEventData&)
{
    EventManger::Instance().Trigger(EventName::EVENT_CLOSE_AUTOAIM, {});
}
