#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/player/DataInterface.h"

class PlayerSimpleData;

/// The small key-value store kept as compact JSON object text in the record's KV field. Every
/// value is a JSON string; an absent key reads as "".
class PlayerKVProxy : public DataInterface {
public:
    /// The keys of the store.
    struct KVKey {
        static constexpr const char* AnaPrevTime = "APT";
        static constexpr const char* AnaBuyCache = "ABC";
        static constexpr const char* AnaBuyCostCache = "ABCC";
        static constexpr const char* AnaGoldOutput = "AGO";
        static constexpr const char* AnaMixCache = "AMC";
        static constexpr const char* AnaDayLogin = "ADL";
        static constexpr const char* ShopFirstFreeGold = "SFFG";
        static constexpr const char* StoreReview = "SR";
        static constexpr const char* ChallengeNum = "CN";
        static constexpr const char* ChallengeRevive = "CR";
        static constexpr const char* ChallengePrevEnterTime = "CPET";
        static constexpr const char* IsTriggerSuperGunSupply = "ITSGS";
        static constexpr const char* PlayerDontGetGunSupply = "PDGGS";
        static constexpr const char* PlayerDontGetGunSupplyTime = "PDGGST";
        static constexpr const char* RandomGoldModeProbability = "RGMP";
        static constexpr const char* IsCurrentLevelIsGoldeMode = "ICLIGM";
        static constexpr const char* NewGunEffectUnlockTag = "NGEU";
        static constexpr const char* DidNotWatchVideoCnt = "DNWVC";
        static constexpr const char* DidNotWatchVideoTime = "DNWVT";
        static constexpr const char* ForceWatchVideoCnt = "FWVC";
        static constexpr const char* ForceWatchVideoTime = "FWVT";
        static constexpr const char* StageMultipleTenNum = "SMTN";
        static constexpr const char* ChallengeMultipleTenNum = "CMTN";
        static constexpr const char* OfflineMultipleTenNum = "OMTN";
        static constexpr const char* PendantBoxNextGetTime = "PBNGT";
        static constexpr const char* PendantBoxOneDayCnt = "PBODC";
        static constexpr const char* PendantBoxOneDayTime = "PBODT";
        static constexpr const char* MoutingsGuideStep = "MGS";
        /// Guns still waiting for a free bag slot, so that a restart does not lose them.
        static constexpr const char* WaitGunList = "WGL";
    };

    PlayerKVProxy();
    ~PlayerKVProxy() override;

    /// Takes the record and parses KV; null, empty or unreadable text starts an empty store.
    void Init() override;
    void Uninit() override;

    /// The text stored under key; "" when absent or null.
    /// The store of the running player-data container; nullptr while there is none.
    static PlayerKVProxy* Current();
    /// The value of key in Current() ("" without a store).
    static std::string CurrentGet(const std::string& key);
    /// Sets key in Current() (nothing without a store).
    static void CurrentSet(const std::string& key, const std::string& value);

    std::string Get(const std::string& key) const;
    /// Stores value under key and rewrites the record's KV at once.
    void Set(const std::string& key, const std::string& value);

private:
    std::shared_ptr<PlayerSimpleData> mData;
    std::unique_ptr<nlohmann::ordered_json> mJObject;
};
