/*
 * Adds to angles read once at Start and writes them back each frame, overriding other rotation.
 */
#include "hall/widgets/Rotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void Rotate::Start()
{
    angle = transform()->eulerAngles();
}

void Rotate::Update()
{
    angle.y += kDegreesPerSecond * engine::Time::deltaTime();
    transform()->SetEulerAngles(angle);
}
