#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <string>

/// The remote switches: a small JSON file under the environment's configuration root, fetched
/// once per run (up to three more tries after transport failures), that can turn ads and the
/// lucky wheel on or off and retune the forced-video rule. Main thread only; read values each time.
class DynConfig {
public:
    enum class Platform : int { iOS = 0, Android = 1, Other = 2 };

    /// Gets the parsed switch object, or nullptr when the reply was not a JSON object.
    using ObjectFunc = std::function<void(const nlohmann::ordered_json* object)>;
    using TextFunc = std::function<void(const std::string&)>;

    /// Retries after the first failed fetch.
    static constexpr int kMaxRetries = 3;

    static bool IsAdEnable();
    static bool IsRouletteEnable();
    static bool IsAutoClickPlayAd();
    /// Failed fetches so far in this run.
    static int FailCount();

    /// Fetches and applies the switch file; nothing when the environment has no configuration root.
    static void TryLoad();
    /// GETs url and hands the parsed object (or nullptr) to onSuccess on the main thread.
    static void LoadConfig(const std::string& url, ObjectFunc onSuccess, TextFunc onFail);
    /// Applies the keys of a switch object; a key of the wrong JSON type is ignored.
    static void Apply(const nlohmann::ordered_json* object);

    /// The platform the build is made for.
    static Platform GetPlatform();
    /// The switch file name of the platform with the app version ("android-1.0.5.json").
    static std::string GetPlatformVersion();
    /// The same for any platform and version.
    static std::string PlatformFileName(Platform platform, const std::string& version);
    /// Version, platform digit and edition as one number (1.0.5, Android, edition 12 -> 100005212).
    static uint64_t GetVersionPlatformChannel();
    /// The same for any version, platform and edition; pieces that are missing or not numbers read as 0.
    static uint64_t VersionPlatformChannel(const std::string& version, Platform platform, int channel);

    /// Back to the initial values with no failures counted (tests).
    static void ResetForTests();

private:
    static void OnLoadFail(const std::string& error);

    static bool mIsAdEnable;
    static bool mIsRouletteEnable;
    static bool mIsAutoClickPlayAd;
    static int mFailCount;
    static bool mRouletteInited;
};
