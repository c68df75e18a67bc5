#include "data/net/NetLoginLink.h"
