#pragma once

#include <string>
#include <vector>

/// The words of one filter bucket, each without its first unit, in insertion order.
class WordGroup {
public:
    /// Appends one word rest (may be empty for a one-unit word).
    void Add(std::u16string rest);
    /// How many rests the bucket holds.
    int Count() const;
    /// The rest at index (0 <= index < Count()).
    const std::u16string& GetWord(int index) const;

private:
    std::vector<std::u16string> groupList;
};
