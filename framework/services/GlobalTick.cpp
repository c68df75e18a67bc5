/*
 * Advances the shared ticker once per frame and only then looks at the Back key, so ticked work
 * has already run when Escape() is called.
 */
#include "framework/services/GlobalTick.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "framework/util/NativeUtil.h"
#include "framework/tick/GlobalTicker.h"

void GlobalTick::Update()
{
    Tessel::GameTick::GlobalTicker::Instance().Tick(engine::Time::deltaTime());
    // GetKeyUp reports the frame of the release, so holding the key down does not repeat the call.
    if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) {
        NativeUtil::Escape();
    }
}
