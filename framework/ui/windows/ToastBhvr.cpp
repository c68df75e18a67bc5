#include "framework/ui/windows/ToastBhvr.h"
