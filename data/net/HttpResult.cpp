/*
 * Carries one reply from the request to its callbacks. The Fill variants store the outcome, the
 * text and both callbacks and mark the record as in use; Excute later calls the matching callback,
 * and Clear readies the record for reuse.
 */
#include "data/net/HttpResult.h"

#include <iterator>
#include <sstream>

namespace {

void SkipByteOrderMark(std::string& text)
{
    // The casts matter where char is signed: 0xEF would then be negative and never match.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text.erase(0, 3);
    }
}

}  // namespace

bool HttpResult::Fill(std::istream& stream, TextFunc onSuccess, TextFunc onFail, std::string* error)
{
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    if (stream.bad()) {
        if (error != nullptr) {
            *error = "error while reading the reply";
        }
        return false;
    }
    FillText(std::move(buffer).str(), std::move(onSuccess), std::move(onFail));
    return true;
}

void HttpResult::Fill(bool success, std::string text, TextFunc onSuccess, TextFunc onFail)
{
    bSuccess = success;
    Param = std::move(text);
    SuccessFunc = std::move(onSuccess);
    FailFunc = std::move(onFail);
    isUse = true;
}

void HttpResult::FillText(std::string text, TextFunc onSuccess, TextFunc onFail)
{
    SkipByteOrderMark(text);
    Fill(true, std::move(text), std::move(onSuccess), std::move(onFail));
}

void HttpResult::Excute()
{
    if (bSuccess) {
        if (SuccessFunc) {
            SuccessFunc(Param);
        }
    } else if (FailFunc) {
        FailFunc(Param);
    }
    // Reached only when the callback returns; if it throws, isUse stays set. The text and
    // callbacks remain until Clear.
    isUse = false;
}

void HttpResult::Clear()
{
    bSuccess = true;
    Param.clear();
    SuccessFunc = nullptr;
    FailFunc = nullptr;
    isUse = false;
}
