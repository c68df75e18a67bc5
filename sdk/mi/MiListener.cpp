/*
 * Passes each message it receives straight on to the matching static handler of MiManager.
 */
#include "sdk/mi/MiListener.h"

#include "sdk/mi/MiManager.h"

void MiListener::OnLoadFinish()
{
    MiManager::OnLoadFinish();
}

void MiListener::OnClose()
{
    MiManager::OnClose();
}

void MiListener::OnError(const std::string& error)
{
    MiManager::OnError(error);
}
