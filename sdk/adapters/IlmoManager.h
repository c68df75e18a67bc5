#pragma once

#include "sdk/SdkCallRecorder.h"
#include "sdk/adapters/AdCallbacks.h"

/// Placeholder adapter with one slot per video kind (one slot serves every kind); every play
/// answers the placeholder text.
class IlmoManager {
public:
    static constexpr bool IsUseOneSlot = true;
    static inline std::map<int, AdSlotItem> Dic;
    static void Init(const std::map<int, std::string>&) {}
    static void PreloadVideo() {}
    static void OnLoadFinish(const std::string&) {}
    static void OnClose(const std::string&) {}
    static void OnError(const std::string&, const std::string&) {}
    static AdSlotItem* GetItem(const std::string&) { return nullptr; }
    /// Publisher event sink (empty in this build).
    static void SendEvent(const std::string& name, const std::string& json)
    {
        SdkCallRecorder::Record("IlmoManager.SendEvent", name, json);
    }
    static void Load(int, const AdTextCallback& cb) { PlaceholderAnswer::Answer(cb); }
    static void Play(int, const AdTextCallback& cb) { PlaceholderAnswer::Answer(cb); }
    static void PlayVideo(int, const AdTextCallback& cb) { PlaceholderAnswer::Answer(cb); }
};
