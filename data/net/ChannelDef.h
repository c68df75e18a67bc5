#pragma once

#include "data/net/ChannelType.h"

#include <map>
#include <string>
#include <vector>

/// The edition table: one row per edition that can be built. At run time only the lucky-wheel
/// default and the shown title are read; the other columns serve the build.
class ChannelDef {
public:
    struct ChannelItem {
        std::string Name;
        std::string DirName;
        std::string BundleId;
        std::string MicroChannel;
        std::vector<std::string> MicroSDKs;
        bool InitRouletteEnable = true;
        std::string AppName;
        ::ABIType ABIType = ::ABIType::ABI32;
        int AndroidTargetSdkVersion = 0;
        int AndroidMinSdkVersion = 0;
        bool AndroidV2SigningEnable = true;
    };

    /// The whole table, made on first use (RaveloKS has no row).
    static const std::map<ChannelType, ChannelItem>& Channels();
    /// The row of the build's edition (ClientConfig::Channel).
    static const ChannelItem& CurChannelItem();
    /// The row of an edition, or nullptr when it has none.
    static const ChannelItem* Find(ChannelType type);

    /// The shown titles that per-title components choose by, in their field order.
    static constexpr const char* kAppNames[] = {"微光猎手", "星弧靶场", "千羽神射"};
    /// The position of a shown title in kAppNames, or -1 for any other title.
    static int AppNameIndex(const std::string& appName);
};
