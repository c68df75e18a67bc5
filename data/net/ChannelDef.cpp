/*
 * Holds the build settings of each edition in one table keyed by ChannelType, and answers lookups
 * on it. The table is filled on first use and is constant afterwards, so the pointers and
 * references handed out stay valid until the program ends. The current edition is found through
 * ClientConfig::Channel, with the development row as the fallback. A separate search turns an app
 * name into its position in kAppNames.
 */
#include "data/net/ChannelDef.h"

#include <iterator>

#include "data/net/ClientConfig.h"

namespace {

// Turns one line of positional arguments into a ChannelItem. The strings and the list are taken by
// value and moved on, so literals and shared lists both work as arguments. target comes before min
// and both are int, so swapping them compiles: a row ending in 26, 0, false has target 26, min 0
// and v2 signing off.
ChannelDef::ChannelItem Row(std::string name, std::string dirName, std::string bundleId, std::string microChannel,
                            std::vector<std::string> sdks, bool roulette, std::string appName, ABIType abi, int target,
                            int min, bool v2)
{
    ChannelDef::ChannelItem item;
    item.Name = std::move(name);
    item.DirName = std::move(dirName);
    item.BundleId = std::move(bundleId);
    item.MicroChannel = std::move(microChannel);
    item.MicroSDKs = std::move(sdks);
    item.InitRouletteEnable = roulette;
    item.AppName = std::move(appName);
    item.ABIType = abi;
    item.AndroidTargetSdkVersion = target;
    item.AndroidMinSdkVersion = min;
    item.AndroidV2SigningEnable = v2;
    return item;
}

std::map<ChannelType, ChannelDef::ChannelItem> MakeTable()
{
    // App names and the SDK list used by several rows are named once, so those rows cannot drift
    // apart.
    const std::string xinghu = "星弧靶场";
    const std::string weiguang = "微光猎手";
    const std::vector<std::string> tt = {"_SDK_DRAVIN", "_SDK_UMENG", "_SDK_TOUTIAO"};
    using C = ChannelType;
    using A = ABIType;
    // Assignment by key means a second row for the same ChannelType would silently replace the
    // first. Iteration follows the enum's order, not the order of these lines.
    std::map<ChannelType, ChannelDef::ChannelItem> t;
    t[C::Dev] = Row("Dev", "Dev", "com.ravelo.dtbn", "_CHANNEL_DEV", {}, true, xinghu, A::ABI32, 0, 0, true);
    // Name is not unique: this row and the next five share it and differ in DirName, BundleId and
    // MicroChannel.
    t[C::Belvane] = Row("Belvane", "Belvane", "com.palmida.dtbn", "_CHANNEL_BELVANE", {"_SDK_BELVANE"}, true, xinghu,
                        A::ABI32, 0, 0, true);
    t[C::Belvane_Vivo] = Row("Belvane", "BelvaneVivo", "com.palmida.tgsh.vivo", "_CHANNEL_BELVANE_VIVO",
                             {"_SDK_BELVANE_VIVO"}, true, xinghu, A::ABI32, 0, 0, true);
    t[C::Belvane_Oppo] = Row("Belvane", "BelvaneOppo", "com.palmida.tgsh.nearme.gamecenter", "_CHANNEL_BELVANE_OPPO",
                             {"_SDK_BELVANE_OPPO"}, true, xinghu, A::ABI32, 0, 17, true);
    t[C::Belvane_Meizu] = Row("Belvane", "BelvaneMeizu", "com.palmida.tgsh.mz", "_CHANNEL_BELVANE_MEIZU",
                              {"_SDK_BELVANE_MEIZU"}, true, xinghu, A::ABI32, 0, 19, true);
    t[C::Belvane_Mi] = Row("Belvane", "BelvaneMi", "com.palmida.tgsh.mi", "_CHANNEL_BELVANE_MI", {"_SDK_BELVANE_MI"}, true,
                           xinghu, A::ABI32, 0, 19, true);
    t[C::Belvane_Uc] = Row("Belvane", "BelvaneUc", "com.palmida.tgsh.uc", "_CHANNEL_BELVANE_UC", {"_SDK_BELVANE_UC"}, true,
                           xinghu, A::ABI32, 26, 0, false);
    t[C::YouLiangHui] = Row("YouLiangHui", "YouLiangHui", "com.corlith.zun", "_CHANNEL_YOULIANGHUI", {"_SDK_YOULIANGHUI"},
                            false, weiguang, A::ABI64, 0, 0, true);
    // The four rows using tt also share one BundleId with the Dev row, so a bundle id does not
    // identify an edition either.
    t[C::RaveloTT] =
        Row("RaveloTT", "RaveloTT", "com.ravelo.dtbn", "_CHANNEL_RAVELO_TOUTIAO", tt, true, xinghu, A::ABI32, 0, 0, true);
    t[C::RaveloTT_FC] = Row("RaveloTT_FC", "RaveloTT_FC", "com.ravelo.dtbn", "_CHANNEL_RAVELO_TOUTIAO_FC", tt, true, xinghu,
                            A::ABI32, 0, 0, true);
    t[C::RaveloTT_BL] = Row("RaveloTT_BL", "RaveloTT_BL", "com.ravelo.dtbn", "_CHANNEL_RAVELO_TOUTIAO_BL", tt, true, xinghu,
                            A::ABI32, 0, 0, true);
    t[C::RaveloTT_ZF] = Row("RaveloTT_ZF", "RaveloTT_ZF", "com.ravelo.dtbn", "_CHANNEL_RAVELO_TOUTIAO_ZF", tt, true, xinghu,
                            A::ABI32, 0, 0, true);
    t[C::RaveloGDT] = Row("RaveloGDT", "RaveloGDT", "com.ravelo.dtbn", "_CHANNEL_RAVELO_GDT",
                          {"_SDK_UMENG", "_SDK_GDT", "_SDK_TOUTIAO"}, true, xinghu, A::ABI32, 0, 0, true);
    t[C::Ilmo] =
        Row("Ilmo", "Ilmo", "com.corlith.zun", "_CHANNEL_ILMO", {"_SDK_ILMO"}, false, weiguang, A::ABI64, 0, 0, true);
    t[C::Zentrel] = Row("Zentrel", "Zentrel", "com.marrowick.xvtn", "_CHANNEL_ZENTREL", {"_SDK_TRISKOAD"}, true, "千羽神射",
                        A::ABI64, 0, 0, true);
    t[C::YouLiangHuiAndroid] =
        Row("YouLiangHuiAndroid", "YouLiangHuiAndroid", "com.tencent.tmgp.tgsh", "_CHANNEL_YOULIANGHUI_ANDROID",
            {"_SDK_YLH_AD", "_SDK_YLH_YYB", "_SDK_YLH_GDT"}, true, weiguang, A::ABI32, 0, 0, false);
    return t;
}

}  // namespace

const std::map<ChannelType, ChannelDef::ChannelItem>& ChannelDef::Channels()
{
    // Being local to the function, the table is ready even for callers that run during static
    // initialisation elsewhere.
    static const std::map<ChannelType, ChannelItem> table = MakeTable();
    return table;
}

// Returns null for a type without a row, so callers must test the result; the pointer refers into
// the shared table and must not be freed.
const ChannelDef::ChannelItem* ChannelDef::Find(ChannelType type)
{
    const auto& table = Channels();
    auto it = table.find(type);
    return it == table.end() ? nullptr : &it->second;
}

const ChannelDef::ChannelItem& ChannelDef::CurChannelItem()
{
    // The fallback uses at(), which throws if the key is absent, so the Dev row must stay in
    // MakeTable.
    const ChannelItem* item = Find(ClientConfig::Channel);
    // An edition without a row cannot be built; fall back to the development row rather than crash.
    return item != nullptr ? *item : Channels().at(ChannelType::Dev);
}

// Compares whole strings exactly, including case, and gives the zero-based position of the first
// match, or -1 when none is equal; check for -1 before using the result as an index.
int ChannelDef::AppNameIndex(const std::string& appName)
{
    for (int i = 0; i < static_cast<int>(std::size(kAppNames)); ++i) {
        if (appName == kAppNames[i]) {
            return i;
        }
    }
    return -1;
}
