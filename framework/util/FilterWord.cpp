/*
 * Masks listed words in a text by matching on a normalised copy. LoadDictionary normalises the
 * word list once and files each word under its first 16-bit unit, keeping only the remainder;
 * FilterUnits walks the normalised text, asks Bucket for the candidates at each position and has
 * Check compare them. Because normalising keeps the length, an index in the normalised text is
 * also an index in the original, where the masking happens. Check and FilterUnits talk through
 * cursor, nextCursor and wordlenght, so one object serves one call at a time.
 */
#include "framework/util/FilterWord.h"

#include <algorithm>

#include "engine/data/Utf16.h"

namespace {

bool IsAsciiLetter(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

}  // namespace

FilterWord::FilterWord() = default;
FilterWord::~FilterWord() = default;

// Maps one unit to exactly one unit and gives back whatever no rule covers, which is what lets
// ToDBC keep the length.
char16_t FilterWord::ToLowerUnit(char16_t c)
{
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 0x20) : c;
    }
    // Lower case lies 0x20 higher here, U+00C0 giving U+00E0. U+00D7 is the multiplication sign
    // and U+03A2 is unassigned, so both are left out.
    if ((c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) || (c >= 0x0410 && c <= 0x042F) ||
        (c >= 0x0391 && c <= 0x03AB && c != 0x03A2)) {
        return static_cast<char16_t>(c + 0x20);
    }
    if (c >= 0x0400 && c <= 0x040F) {
        return static_cast<char16_t>(c + 0x50);
    }
    // Has to come before the next range, whose even-to-odd rule would turn U+0130 into U+0131
    // instead of a plain i.
    if (c == 0x0130) {
        return u'i';
    }
    // Capitals are even here and the small letter follows, U+0100 giving U+0101; in the ranges
    // after these the capitals are odd, U+0139 giving U+013A.
    if ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177)) {
        return (c % 2 == 0) ? static_cast<char16_t>(c + 1) : c;
    }
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) {
        return (c % 2 == 1) ? static_cast<char16_t>(c + 1) : c;
    }
    if (c == 0x0178) {
        return 0x00FF;
    }
    if (c == 0x0386) {
        return 0x03AC;
    }
    if (c >= 0x0388 && c <= 0x038A) {
        return static_cast<char16_t>(c + 0x25);
    }
    if (c == 0x038C) {
        return 0x03CC;
    }
    if (c == 0x038E || c == 0x038F) {
        return static_cast<char16_t>(c + 0x3F);
    }
    return c;
}

std::u16string FilterWord::ToDBC(const std::u16string& text)
{
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c == 0x3000) {
            c = u' ';
        } else if (c >= 0xFF01 && c <= 0xFF5E) {
            // Full-width A, U+FF21, becomes U+0041 here and 'a' below; lower-casing before the
            // folding would leave it as 'A'.
            c = static_cast<char16_t>(c - 0xFEE0);
        }
        c = ToLowerUnit(c);
    }
    return out;
}

bool FilterWord::isCHS(char16_t unit)
{
    return unit >= 0x4E00 && unit <= 0x9FA5;
}

bool FilterWord::isNum(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

bool FilterWord::isAlphabet(char16_t unit)
{
    return IsAsciiLetter(unit);
}

const WordGroup* FilterWord::Bucket(char16_t unit) const
{
    // The empty test covers a lookup made before LoadDictionary, when there is no slot to index.
    if (static_cast<int>(unit) >= kBucketCount || MEMORYLEXICON.empty()) {
        return nullptr;  // U+FFFF never starts a word
    }
    return MEMORYLEXICON[unit].get();
}

void FilterWord::LoadDictionary()
{
    if (m_IsInitalize) {
        return;
    }
    m_IsInitalize = true;
    MEMORYLEXICON.clear();
    MEMORYLEXICON.resize(kBucketCount);

    std::vector<std::u16string> words;
    const std::u16string all = engine::Utf8ToUtf16(m_AllFilterWord);
    std::size_t start = 0;
    // The bound includes all.size(), so the last line needs no newline: "a\nb" gives pieces at 0
    // and 2, then start becomes 4 and the loop ends.
    while (start <= all.size()) {
        std::size_t end = all.find(u'\n', start);
        if (end == std::u16string::npos) {
            end = all.size();
        }
        std::u16string piece = all.substr(start, end - start);
        std::erase(piece, u'\r');
        words.push_back(ToDBC(piece));
        start = end + 1;
    }
    // Ordinal order; duplicates (also those that only differ in case or width) are stored once.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());

    for (const std::u16string& word : words) {
        // Blank lines leave one empty word after the duplicates are removed; word[0] and the
        // bucket index need a real first unit below kBucketCount.
        if (word.empty() || static_cast<int>(word[0]) >= kBucketCount) {
            continue;
        }
        auto& bucket = MEMORYLEXICON[word[0]];
        if (!bucket) {
            bucket = std::make_unique<WordGroup>();
        }
        bucket->Add(word.substr(1));
    }
}

// Compares the remainder of a word with the text after cursor, whose own unit the bucket has
// already matched. On success wordlenght holds the units matched after the first, so "abc", stored
// as "bc", leaves 2. Text that ends before the remainder does gives false, and so does "abc" in
// "abcd", because a letter follows its last letter.
bool FilterWord::Check(const std::u16string& rest, const std::u16string& norm)
{
    wordlenght = 0;
    nextCursor = cursor + 1;
    bool found = false;
    const int length = static_cast<int>(norm.size());
    for (std::size_t j = 0; j < rest.size() && nextCursor < length; ++j) {
        if (rest[j] != norm[nextCursor]) {
            return false;
        }
        if (j == rest.size() - 1) {
            // An English word does not match inside a longer English word.
            found = !(IsAsciiLetter(norm[nextCursor]) && nextCursor + 1 < length && IsAsciiLetter(norm[nextCursor + 1]));
        }
        ++wordlenght;
        ++nextCursor;
    }
    return found;
}

std::u16string FilterWord::FilterUnits(const std::u16string& text, char16_t replaceChar)
{
    cursor = 0;
    nextCursor = 0;
    LoadDictionary();
    if (text.empty()) {
        return {};
    }
    // Masks go into out while norm stays unmasked, so a word overlapping an already masked one can
    // still be recognised.
    std::u16string out(text);
    const std::u16string norm = ToDBC(text);
    const int length = static_cast<int>(norm.size());
    int p = 0;
    int maskedUntil = 0;  // end (exclusive) of the last masked span
    while (p < length) {
        cursor = p;
        int best = -1;
        if (const WordGroup* bucket = Bucket(norm[p])) {
            // The longest word starting here wins, so "ab" and "abc" in the list mask all of "abc".
            for (int i = 0; i < bucket->Count(); ++i) {
                const std::u16string& rest = bucket->GetWord(i);
                // A one-unit word has an empty remainder and skips Check, so the count must
                // already be 0 for it; 0 still beats the starting best of -1.
                wordlenght = 0;
                if ((rest.empty() || Check(rest, norm)) && wordlenght > best) {
                    best = wordlenght;
                }
            }
        }
        // Besides plain misses, this passes over a match lying wholly inside the last masked span,
        // which would otherwise be listed a second time.
        if (best < 0 || p + best + 1 <= maskedUntil) {
            ++p;
            continue;
        }
        const std::size_t from = static_cast<std::size_t>(p);
        const std::size_t count = static_cast<std::size_t>(best) + 1;
        // Taken before the fill, so the entry shows the text as it stood. With "12" and "23"
        // listed, "123" records "12" and then "*3", and ends as "***". Entries are appended and
        // not cleared between calls.
        illegalWords.push_back(engine::Utf16ToUtf8(std::u16string_view(out).substr(from, count)));
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(from), count, replaceChar);
        wordlenght = best;
        maskedUntil = p + best + 1;
        // Look again from the last masked unit: a word overlapping this one is masked too.
        p += best > 0 ? best : 1;
    }
    return out;
}

std::string FilterWord::Filter(char16_t replaceChar)
{
    // An empty source still builds the dictionary, so this call too fixes the word list.
    if (sourctText.empty()) {
        cursor = 0;
        nextCursor = 0;
        LoadDictionary();
        return {};
    }
    return engine::Utf16ToUtf8(FilterUnits(engine::Utf8ToUtf16(sourctText), replaceChar));
}
