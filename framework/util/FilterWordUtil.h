#pragma once

#include <string>

class FilterWord;

/// The game's one sensitive-word filter; names and chat texts go through it.
class FilterWordUtil {
public:
    /// The one filter, created on first use; start-up gives it the word list (SetAllFilterWord).
    static FilterWord& filterWord();
    /// The text with every listed word masked by "*", one per 16-bit unit.
    static std::string Filter(const std::string& text);
    /// True when Filter would change the text.
    static bool IsInvaild(const std::string& text);
    /// Drops the filter so the next use starts empty (tests).
    static void Reset();
};
