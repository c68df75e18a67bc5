/*
 * Opens a batch on construction and closes it once, by its depth, through Finish, Abandon or the
 * destructor, whichever comes first.
 */
#include "engine/core/AwakeBatch.h"

#include "engine/core/Internal.h"

namespace engine {

AwakeBatch::AwakeBatch() : mDepth(RuntimeAccess::OpenBatch()) {}

AwakeBatch::~AwakeBatch()
{
    Finish();
}

void AwakeBatch::Finish()
{
    if (mDone) return;
    mDone = true;
    RuntimeAccess::CloseBatch(mDepth, true);
}

void AwakeBatch::Abandon()
{
    if (mDone) return;
    mDone = true;
    RuntimeAccess::CloseBatch(mDepth, false);
}

}  // namespace engine
