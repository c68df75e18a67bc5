#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/player/DataInterface.h"
#include "data/player/PopAdsCountSource.h"

/// Makes the player-data proxies of the ads and analytics layer, which lives above the player data:
/// the container knows them only by the calls it makes. The layer installs its makers at start-up;
/// until then (and in builds without it) idle proxies that do nothing stand in.
class SdkProxyFactory {
public:
    using Maker = std::function<std::shared_ptr<DataInterface>()>;
    using PopAdsMaker = std::function<std::shared_ptr<PopAdsCountSource>()>;

    static inline Maker VideoProxyMaker;
    static inline Maker AnalysisProxyMaker;
    static inline PopAdsMaker PopAdsProxyMaker;

    static std::shared_ptr<DataInterface> MakeVideoProxy() { return VideoProxyMaker ? VideoProxyMaker() : Idle(); }
    static std::shared_ptr<DataInterface> MakeAnalysisProxy() { return AnalysisProxyMaker ? AnalysisProxyMaker() : Idle(); }
    static std::shared_ptr<PopAdsCountSource> MakePopAdsProxy()
    {
        return PopAdsProxyMaker ? PopAdsProxyMaker() : std::make_shared<IdlePopAds>();
    }

private:
    class IdleProxy : public DataInterface {
    public:
        void Init() override {}
        void Uninit() override {}
    };
    class IdlePopAds : public PopAdsCountSource {
    public:
        void Init() override {}
        void Uninit() override {}
        bool GetCountTexts(std::vector<std::string>&) const override { return false; }
    };
    static std::shared_ptr<DataInterface> Idle() { return std::make_shared<IdleProxy>(); }
};
