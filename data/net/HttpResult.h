#pragma once

#include <functional>
#include <istream>
#include <string>

/// One pooled outcome of a web request: the whole reply text or the failure text, with the
/// callbacks that receive it on the main thread.
class HttpResult {
public:
    using TextFunc = std::function<void(const std::string&)>;

    /// Records put into the pool at start.
    static constexpr int cfg_CacheCount = 5;

    bool bSuccess = true;
    TextFunc FailFunc;
    bool isUse = false;
    std::string Param;
    TextFunc SuccessFunc;

    /// Reads the whole stream as UTF-8 text (a leading byte-order mark is skipped) and marks the
    /// record a success; on a read error leaves the record untouched and returns false with error set.
    bool Fill(std::istream& stream, TextFunc onSuccess, TextFunc onFail, std::string* error = nullptr);
    /// Sets the outcome directly.
    void Fill(bool success, std::string text, TextFunc onSuccess, TextFunc onFail);
    /// Takes a reply text already in memory (a leading byte-order mark is skipped) as a success.
    void FillText(std::string text, TextFunc onSuccess, TextFunc onFail);
    /// Calls SuccessFunc or FailFunc with Param (an absent one is skipped), then clears isUse.
    void Excute();
    /// Drops the callbacks and the text so that a pooled record holds nothing of its last request.
    void Clear();
};
