/*
 * Fetches the remote switch file and keeps its values in static fields that the getters return.
 * TryLoad builds the address from the environment's root, the platform and the app version;
 * LoadConfig fetches and parses the text, then hands the object to Apply. Transport failures go to
 * OnLoadFail, which counts them and calls TryLoad again up to the limit. Until a file is applied,
 * the getters give the initial values, with the lucky wheel's taken from the edition's row.
 */
#include "data/net/DynConfig.h"

#include "data/config/AppConst.h"
#include "data/net/ChannelDef.h"
#include "data/net/ClientConfig.h"
#include "data/net/HttpViaWebRequest.h"
#include "data/net/ServerDef.h"
#include "data/player/OutsideJson.h"
#include "engine/data/Json.h"
#include "framework/services/Log.h"
#include "framework/util/NativeUtil.h"

#include <charconv>
#include <limits>

bool DynConfig::mIsAdEnable = true;
bool DynConfig::mIsRouletteEnable = true;
bool DynConfig::mIsAutoClickPlayAd = true;
int DynConfig::mFailCount = 0;
// Tells whether mIsRouletteEnable holds a real value yet; its initial true is only a placeholder
// until the edition's default or the remote switch is stored.
bool DynConfig::mRouletteInited = false;

namespace {

/// A JSON integer that fits an int32; floats (3.0) and strings do not count.
bool ReadInt32(const engine::Json& node, int32_t& out)
{
    // The unsigned test has to come first, because is_number_integer is also true for unsigned
    // values, and one above the int64 range would turn negative in the signed branch.
    if (node.is_number_unsigned()) {
        const auto v = node.get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    }
    if (node.is_number_integer()) {
        const auto v = node.get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        out = static_cast<int32_t>(v);
        return true;
    }
    return false;
}

// The whole piece must be a non-negative number: "5b", "-1", an empty piece and one too big for 64
// bits all give 0.
int64_t ReadPiece(const std::string& piece)
{
    int64_t value = 0;
    const char* first = piece.data();
    const char* last = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || value < 0) {
        return 0;
    }
    return value;
}

// The width is a minimum: 5 at width 3 gives "005", but 1234 keeps its four digits.
std::string Padded(int64_t value, std::size_t width)
{
    std::string text = std::to_string(value);
    if (text.size() < width) {
        text.insert(0, width - text.size(), '0');
    }
    return text;
}

}  // namespace

bool DynConfig::IsAdEnable()
{
    return mIsAdEnable;
}

bool DynConfig::IsRouletteEnable()
{
    // The edition's default is read on first use, not at static initialisation. The flag keeps
    // later calls from overwriting a value that Apply has set.
    if (!mRouletteInited) {
        mRouletteInited = true;
        mIsRouletteEnable = ChannelDef::CurChannelItem().InitRouletteEnable;
    }
    return mIsRouletteEnable;
}

bool DynConfig::IsAutoClickPlayAd()
{
    return mIsAutoClickPlayAd;
}

int DynConfig::FailCount()
{
    return mFailCount;
}

DynConfig::Platform DynConfig::GetPlatform()
{
    return Platform::Android;
}

std::string DynConfig::PlatformFileName(Platform platform, const std::string& version)
{
    switch (platform) {
    case Platform::iOS: return "ios-" + version + ".json";
    case Platform::Android: return "android-" + version + ".json";
    case Platform::Other: break;
    }
    return "dev-" + version + ".json";
}

std::string DynConfig::GetPlatformVersion()
{
    return PlatformFileName(GetPlatform(), NativeUtil::GetVersion());
}

uint64_t DynConfig::VersionPlatformChannel(const std::string& version, Platform platform, int channel)
{
    int64_t pieces[3] = {0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 3 && start <= version.size(); ++i) {
        const std::size_t dot = version.find('.', start);
        const std::string piece = version.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        pieces[i] = ReadPiece(piece);
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    const char platformDigit = platform == Platform::Android ? '2' : (platform == Platform::iOS ? '1' : '3');
    // For 1.0.5, Android and edition 12 the parts are 01, 00, 005, 2 and 12; read as a number,
    // 0100005212 loses its leading zero and becomes 100005212. A negative edition counts as 0, so
    // no minus sign lands among the digits.
    const std::string text = Padded(pieces[0], 2) + Padded(pieces[1], 2) + Padded(pieces[2], 3) + platformDigit +
                             Padded(channel < 0 ? 0 : channel, 2);
    uint64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) {
        return 0;  // too many digits for 64 bits
    }
    return value;
}

uint64_t DynConfig::GetVersionPlatformChannel()
{
    return VersionPlatformChannel(NativeUtil::GetVersion(), GetPlatform(), static_cast<int>(ClientConfig::Channel));
}

void DynConfig::TryLoad()
{
    const std::string& root = ServerDef::ConfigURLRoot();
    if (root.empty()) {
        return;
    }
    // No separator is added after the root, so it has to end with its own slash.
    const std::string url = root + "config/" + GetPlatformVersion();
    LoadConfig(url, &DynConfig::Apply, &DynConfig::OnLoadFail);
}

void DynConfig::LoadConfig(const std::string& url, ObjectFunc onSuccess, TextFunc onFail)
{
    HttpViaWebRequest::Get(
        url,
        [onSuccess](const std::string& text) {
            engine::JsonDocument doc;
            std::string error;
            const bool parsed = engine::JsonDocument::Parse(text, doc, &error, OutsideJsonLimits());
            const bool isObject = parsed && doc.root.is_object();
            if (isObject) {
                Log::PlatformLog(LogType::Info, "dyn config parse data success");
            } else {
                Log::PlatformLog(LogType::Info,
                                 "dyn config parse data error: " + (parsed ? std::string("not a JSON object") : error));
            }
            if (onSuccess) {
                // The object lives in the local doc, so the pointer is valid only during this
                // call. A reply that arrives but does not parse also ends here, with nullptr, and
                // so is not retried.
                onSuccess(isObject ? &doc.root : nullptr);
            }
        },
        std::move(onFail));
}

void DynConfig::Apply(const engine::Json* object)
{
    if (object == nullptr || !object->is_object()) {
        return;
    }
    const engine::Json& o = *object;
    // Each key is handled by itself, and a missing one leaves its current value. This one is
    // inverted: disableAd true makes IsAdEnable return false.
    if (auto it = o.find("disableAd"); it != o.end() && it->is_boolean()) {
        mIsAdEnable = !it->get<bool>();
    }
    if (auto it = o.find("enableRoulette"); it != o.end() && it->is_boolean()) {
        // Set together with the value; otherwise the first IsRouletteEnable call would put the
        // edition's default over the remote switch.
        mRouletteInited = true;
        mIsRouletteEnable = it->get<bool>();
    }
    if (auto it = o.find("autoClickPlayAd"); it != o.end() && it->is_boolean()) {
        mIsAutoClickPlayAd = it->get<bool>();
    }
    int32_t value = 0;
    if (auto it = o.find("autoClickPlayAdCount"); it != o.end() && ReadInt32(*it, value)) {
        AppConst::TriggerForceWatchVideoCnt = value;
        Log::PlatformLog(LogType::Info, "[DynConfig] autoClickPlayAdCount: " + std::to_string(value));
    }
    if (auto it = o.find("autoClickPlayAdMinLevel"); it != o.end() && ReadInt32(*it, value)) {
        AppConst::ForceWatchVideoStartLevel = value;
        Log::PlatformLog(LogType::Info, "[DynConfig] autoClickPlayAdMinLevel: " + std::to_string(value));
    }
}

void DynConfig::OnLoadFail(const std::string& error)
{
    Log::PlatformLog(LogType::Info, "load dyn config fail: " + error);
    ++mFailCount;
    // Counted before the test: failures 1, 2 and 3 each start another fetch, and the fourth stops,
    // so one run of failures makes four requests. A success does not reset the count.
    if (mFailCount <= kMaxRetries) {
        TryLoad();
    }
}

void DynConfig::ResetForTests()
{
    mIsAdEnable = true;
    mIsRouletteEnable = true;
    mIsAutoClickPlayAd = true;
    mFailCount = 0;
    mRouletteInited = false;
}
