/*
 * Forwards pointer input on the gun preview as events: drags unconditionally, clicks by the flag.
 */
#include "hall/screen/GunModelOperate.h"

#include "engine/ui/events/PointerEventData.h"
#include "framework/services/EventManger.h"
#include "framework/services/EventName.h"

void GunModelOperate::OnDrag(engine::PointerEventData& e)
{
    // Listeners get their own copy, so what they change does not reach e.
    EventManger::Instance().Trigger(EventName::EVENT_OPERATE_GUN_MODEL_ROTATE,
                                    {engine::Value::MakeAny(engine::PointerEventData(e))});
}

void GunModelOperate::OnPointerClick(engine::PointerEventData&)
{
    if (IsPlayClickAnimation) EventManger::Instance().Trigger(EventName::EVENT_OPERATE_GUN_MODEL_CLICK, {});
}
