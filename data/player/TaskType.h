#pragma once

#include <cstdint>

/// Task book a task belongs to (value of a task row's taskType).
enum class TaskType : int32_t { Daily = 0, Achieve = 1 };
