#pragma once

#include "engine/core/Behaviour.h"

/// Marks a camera path: the object's children, in order, are the nodes the camera shoots from.
class CameraPathPoint : public engine::Behaviour {};
