/*
 * Runs one video slot as a small state machine: Load marks it loading, OnLoadFinish marks it
 * loaded, and OnClose or OnError answers whoever waits. Init comes first, since Load and Play
 * without a slot answer "error" at once. Play falls back on Load when no valid video is at hand,
 * and PlayVideo wraps Play.
 */
#include "sdk/mi/MiManager.h"

#include "engine/data/DateTime.h"
#include "sdk/mi/MiCaller.h"

void MiManager::TakeAndCall(AdTextCallback& slot, const char* text)
{
    // Cleared before the call: each waiter is answered once, and may store a new one.
    AdTextCallback cb = std::move(slot);
    slot = nullptr;
    if (cb) cb(text);
}

void MiManager::Init()
{
    Item = std::make_unique<MiAdItem>();
    MiCaller::Init();
}

void MiManager::Load(AdTextCallback cb)
{
    if (!Item) {
        if (cb) cb("error");
        return;
    }
    Item->LoadCallback = std::move(cb);
    const int64_t now = engine::DateTime::Now().Ticks();
    if (Item->IsLoading) {
        // A load begun 4 s ago (40,000,000 ticks) is joined; one begun 11 s ago (110,000,000) is
        // past the limit, so it is broken off and started anew.
        if (Item->LoadBeginTime <= 0 || now - Item->LoadBeginTime <= kStuckLoadTicks) {
            return;  // the running load answers the new callback
        }
        MiCaller::Break();
    }
    Item->LoadBeginTime = now;
    Item->IsLoading = true;
    Item->IsLoaded = false;
    MiCaller::Load();
}

void MiManager::Play(AdTextCallback cb)
{
    if (!Item) {
        if (cb) cb("error");
        return;
    }
    Item->PlayCallback = std::move(cb);
    if (Item->IsLoaded && MiCaller::IsVideoValid()) {
        MiCaller::Play();
        return;
    }
    // PlayCallback stays in the slot during this load, so that OnClose or OnError of the later
    // playback can answer it; a failed load or an invalid video answers it here.
    Load([](const std::string& result) {
        if (result == "success" && MiCaller::IsVideoValid()) {
            MiCaller::Play();
            return;
        }
        if (Item) TakeAndCall(Item->PlayCallback, "error");
    });
}

void MiManager::PlayVideo(AdTextCallback cb)
{
    Play([cb = std::move(cb)](const std::string& result) {
        Load(nullptr);  // the next video starts loading before the caller hears this one
        if (cb) cb(result);
    });
}

void MiManager::PreloadVideo()
{
    Load(nullptr);
}

void MiManager::BreakLoadingVideo()
{
    if (!Item || !Item->IsLoading) return;
    // The state is reset before the callback runs, so a callback that calls Load starts a fresh
    // load instead of joining the broken one.
    Item->LoadBeginTime = 0;
    Item->IsLoading = false;
    MiCaller::Break();
    TakeAndCall(Item->LoadCallback, "error");
}

void MiManager::OnLoadFinish()
{
    if (!Item) return;
    Item->LoadBeginTime = 0;
    Item->IsLoading = false;
    Item->IsLoaded = true;
    TakeAndCall(Item->LoadCallback, "success");
}

void MiManager::OnClose()
{
    if (!Item) return;
    TakeAndCall(Item->PlayCallback, "success");
}

void MiManager::OnError(const std::string&)
{
    if (!Item) return;
    // The loading flag decides whose failure this is: the load's waiter while a load runs,
    // otherwise the play's waiter.
    if (Item->IsLoading) {
        Item->LoadBeginTime = 0;
        Item->IsLoading = false;
        TakeAndCall(Item->LoadCallback, "error");
        return;
    }
    TakeAndCall(Item->PlayCallback, "error");
}

void MiManager::ResetForTests()
{
    Item.reset();
    MiCaller::ResetForTests();
}
