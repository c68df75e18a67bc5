#include "framework/util/MathUtil.h"

// The attachment roll shuffles id lists; compile that instance once here.
template std::vector<uint32_t>& MathUtil::SortRandom<uint32_t>(std::vector<uint32_t>& list);
