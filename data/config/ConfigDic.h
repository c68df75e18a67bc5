#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Configs {

/// A keyed table ("Dic" in the file): rows by id text, kept in file order for code that walks them.
template <class TRow>
class ConfigDic {
public:
    using Entry = std::pair<std::string, TRow>;

    /// The row of that key, or nullptr when the table lacks it.
    const TRow* Item(const std::string& id) const
    {
        auto it = mIndex.find(id);
        return it == mIndex.end() ? nullptr : &mDic[it->second].second;
    }
    /// The row of a numeric id (looked up by its decimal text).
    const TRow* Item(long long id) const { return Item(std::to_string(id)); }

    /// Every (key, row) in file order.
    const std::vector<Entry>& Dic() const { return mDic; }
    size_t Count() const { return mDic.size(); }
    bool Empty() const { return mDic.empty(); }
    bool ContainsKey(const std::string& id) const { return mIndex.count(id) != 0; }

    /// Appends a row; a key already present keeps its place and takes the new row.
    void Add(std::string key, TRow row)
    {
        auto it = mIndex.find(key);
        if (it != mIndex.end()) {
            mDic[it->second].second = std::move(row);
            return;
        }
        mIndex.emplace(key, mDic.size());
        mDic.emplace_back(std::move(key), std::move(row));
    }

    void Clear()
    {
        mDic.clear();
        mIndex.clear();
    }

    // Range-for over the rows in file order.
    auto begin() const { return mDic.begin(); }
    auto end() const { return mDic.end(); }

private:
    std::vector<Entry> mDic;
    std::unordered_map<std::string, size_t> mIndex;
};

}  // namespace Configs
