#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/util/WordGroup.h"

/// Masks listed sensitive words in a text. Words and text are compared in their normalised form
/// (full-width folded to ASCII, lower case); an ASCII word does not match inside a longer ASCII word.
class FilterWord {
public:
    /// Number of buckets: one per 16-bit unit except U+FFFF, which never starts a word.
    static constexpr int kBucketCount = 65535;

    FilterWord();
    ~FilterWord();

    /// The raw word list, one word per line ("\r" ignored); read only by the first Filter.
    const std::string& AllFilterWord() const { return m_AllFilterWord; }
    void SetAllFilterWord(std::string words) { m_AllFilterWord = std::move(words); }
    /// The UTF-8 text that Filter works on.
    const std::string& SourceText() const { return sourctText; }
    void SetSourceText(std::string text) { sourctText = std::move(text); }
    /// Every masked piece of text (UTF-8, already-masked units shown as the replacement), in order found.
    const std::vector<std::string>& IllegalWords() const { return illegalWords; }

    /// SourceText with each unit of every listed word replaced by replaceChar.
    std::string Filter(char16_t replaceChar = u'*');
    /// Same on 16-bit units, without touching SourceText.
    std::u16string FilterUnits(const std::u16string& text, char16_t replaceChar = u'*');
    /// Builds the buckets from AllFilterWord once; later calls do nothing.
    void LoadDictionary();
    /// The bucket of words starting with unit, or nullptr (always for U+FFFF).
    const WordGroup* GetGroup(char16_t unit) const { return Bucket(unit); }
    /// True once the buckets are built.
    bool IsInitialized() const { return m_IsInitalize; }

    /// Folds U+3000 to a space and U+FF01..U+FF5E to ASCII, then lower-cases; the length stays.
    static std::u16string ToDBC(const std::u16string& text);
    /// Lower-case of one unit (ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic).
    static char16_t ToLowerUnit(char16_t unit);
    /// U+4E00..U+9FA5.
    static bool isCHS(char16_t unit);
    /// '0'..'9'.
    static bool isNum(char16_t unit);
    /// 'a'..'z' or 'A'..'Z'.
    static bool isAlphabet(char16_t unit);

private:
    bool Check(const std::u16string& rest, const std::u16string& norm);
    const WordGroup* Bucket(char16_t unit) const;

    std::string m_AllFilterWord;
    std::vector<std::unique_ptr<WordGroup>> MEMORYLEXICON;
    std::string sourctText;
    bool m_IsInitalize = false;
    int cursor = 0;
    int wordlenght = 0;
    int nextCursor = 0;
    std::vector<std::string> illegalWords;
};
