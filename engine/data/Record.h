#pragma once

// Field tables for saved and sent records. A record lists its fields once, in declaration order:
//
//   struct Row {
//       uint32_t Id; Decimal Price; std::string Name;
//       static const RecordSchema<Row>& Schema() {
//           static const auto s = RecordSchema<Row>()
//               .Field("Id", &Row::Id, 1u).Field("Price", &Row::Price).Field("Name", &Row::Name);
//           return s;
//       }
//   };
//
// ReadRecord fills every field: a missing or null key, or a value of the wrong type, gets the field's
// default; unknown keys are ignored. WriteRecord writes every field in declaration order.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/data/DateTime.h"
#include "engine/data/Decimal.h"
#include "engine/data/Json.h"

namespace engine {

/// Where a value being read sits: the node, and the document with exact number texts when there is one.
struct RecordSource {
    const Json* node = nullptr;
    const JsonDocument* doc = nullptr;
    std::string pointer;  // JSON pointer of `node` in `doc` (only kept when doc is set)

    RecordSource Child(std::string_view key, const Json& child) const
    {
        return RecordSource{&child, doc, doc ? JsonPointerChild(pointer, key) : std::string()};
    }
    RecordSource Element(size_t index, const Json& child) const
    {
        return RecordSource{&child, doc, doc ? JsonPointerChild(pointer, index) : std::string()};
    }
};

// Readers of the scalar kinds: false (value untouched) when the node has the wrong type or range.
bool ReadRecordValue(const RecordSource& src, bool& out);
bool ReadRecordValue(const RecordSource& src, int32_t& out);
bool ReadRecordValue(const RecordSource& src, uint32_t& out);
bool ReadRecordValue(const RecordSource& src, int64_t& out);
bool ReadRecordValue(const RecordSource& src, uint64_t& out);
bool ReadRecordValue(const RecordSource& src, float& out);
bool ReadRecordValue(const RecordSource& src, double& out);
bool ReadRecordValue(const RecordSource& src, std::string& out);
bool ReadRecordValue(const RecordSource& src, Decimal& out);
bool ReadRecordValue(const RecordSource& src, DateTime& out);

Json WriteRecordValue(bool v);
Json WriteRecordValue(int32_t v);
Json WriteRecordValue(uint32_t v);
Json WriteRecordValue(int64_t v);
Json WriteRecordValue(uint64_t v);
Json WriteRecordValue(float v);
Json WriteRecordValue(double v);
Json WriteRecordValue(const std::string& v);
Json WriteRecordValue(const Decimal& v);
Json WriteRecordValue(const DateTime& v);

template <class T>
class RecordSchema;

template <class T>
concept HasRecordSchema = requires
{
    {
        T::Schema()
        } -> std::convertible_to<const RecordSchema<T>&>;
};

template <class T>
void ResetRecord(T& rec);
template <class T>
bool ReadRecordFrom(T& rec, const RecordSource& src);
template <class T>
Json WriteRecord(const T& rec);

// Nested records and lists of any supported kind.
template <HasRecordSchema T>
bool ReadRecordValue(const RecordSource& src, T& out)
{
    if (!src.node->is_object()) return false;
    ReadRecordFrom(out, src);
    return true;
}

template <class T>
bool ReadRecordValue(const RecordSource& src, std::vector<T>& out)
{
    if (!src.node->is_array()) return false;
    std::vector<T> items;
    items.reserve(src.node->size());
    size_t i = 0;
    for (const Json& child : *src.node) {
        T item{};
        if constexpr (HasRecordSchema<T>) ResetRecord(item);
        ReadRecordValue(src.Element(i++, child), item);  // a bad element keeps its default
        items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
}

template <HasRecordSchema T>
Json WriteRecordValue(const T& v)
{
    return WriteRecord(v);
}

template <class T>
Json WriteRecordValue(const std::vector<T>& v)
{
    Json arr = Json::array();
    for (const T& item : v) arr.push_back(WriteRecordValue(item));
    return arr;
}

/// The field table of record type T, in declaration order.
template <class T>
class RecordSchema {
public:
    /// Adds a field whose default is `def` (a value).
    template <class M, class D>
    requires(!std::is_invocable_v<D>) RecordSchema& Field(std::string name, M T::*member, D def)
    {
        M value = static_cast<M>(def);
        return FieldWith(std::move(name), member, [value] { return value; });
    }

    /// Adds a field defaulting to M{}; a nested record defaults to its own field defaults.
    template <class M>
    RecordSchema& Field(std::string name, M T::*member)
    {
        return FieldWith(std::move(name), member, [] {
            M value{};
            if constexpr (HasRecordSchema<M>) ResetRecord(value);
            return value;
        });
    }

    /// Adds a field whose default comes from a routine (e.g. "now" for a date).
    template <class M, class F>
    requires std::is_invocable_r_v<M, F> RecordSchema& FieldWith(std::string name, M T::*member, F makeDefault)
    {
        Entry e;
        e.name = std::move(name);
        e.reset = [member, makeDefault](T& rec) { rec.*member = makeDefault(); };
        e.read = [member, makeDefault](T& rec, const RecordSource& src) {
            if (!src.node || src.node->is_null() || !ReadRecordValue(src, rec.*member)) rec.*member = makeDefault();
        };
        e.write = [member](const T& rec) { return WriteRecordValue(rec.*member); };
        mEntries.push_back(std::move(e));
        return *this;
    }

    /// Sets every field to its default.
    void Reset(T& rec) const
    {
        for (const Entry& e : mEntries) e.reset(rec);
    }

    /// Reads every field from `src` (an object; anything else leaves all defaults).
    void Read(T& rec, const RecordSource& src) const
    {
        const bool isObject = src.node && src.node->is_object();
        for (const Entry& e : mEntries) {
            if (!isObject) {
                e.reset(rec);
                continue;
            }
            auto it = src.node->find(e.name);
            if (it == src.node->end()) {
                e.reset(rec);
                continue;
            }
            e.read(rec, src.Child(e.name, *it));
        }
    }

    Json Write(const T& rec) const
    {
        Json obj = Json::object();
        for (const Entry& e : mEntries) obj[e.name] = e.write(rec);
        return obj;
    }

    size_t FieldCount() const { return mEntries.size(); }
    const std::string& FieldName(size_t i) const { return mEntries[i].name; }

private:
    struct Entry {
        std::string name;
        std::function<void(T&)> reset;
        std::function<void(T&, const RecordSource&)> read;
        std::function<Json(const T&)> write;
    };
    std::vector<Entry> mEntries;
};

template <class T>
void ResetRecord(T& rec)
{
    T::Schema().Reset(rec);
}

template <class T>
bool ReadRecordFrom(T& rec, const RecordSource& src)
{
    T::Schema().Read(rec, src);
    return src.node && src.node->is_object();
}

/// Fills `rec` from an object; false when `json` is not an object (every field then has its default).
template <class T>
bool ReadRecord(T& rec, const Json& json)
{
    return ReadRecordFrom(rec, RecordSource{&json, nullptr, std::string()});
}

/// Same, taking decimal fields from the exact number texts of the document.
template <class T>
bool ReadRecord(T& rec, const JsonDocument& doc)
{
    return ReadRecordFrom(rec, RecordSource{&doc.root, &doc, std::string()});
}

/// Same for a record nested in a document at `pointer` (node must be the value at that pointer).
template <class T>
bool ReadRecord(T& rec, const JsonDocument& doc, const Json& node, std::string pointer)
{
    return ReadRecordFrom(rec, RecordSource{&node, &doc, std::move(pointer)});
}

/// Every field in declaration order; decimals as exact numbers (see DumpJson).
template <class T>
Json WriteRecord(const T& rec)
{
    return T::Schema().Write(rec);
}

/// WriteRecord as text (compact when indent < 0).
template <class T>
std::string WriteRecordText(const T& rec, int indent = -1)
{
    return DumpJson(WriteRecord(rec), indent);
}

/// Parses `text` and reads the record with exact decimals; false when the text is not JSON or not an object.
template <class T>
bool ReadRecordText(T& rec, std::string_view text)
{
    JsonDocument doc;
    if (!JsonDocument::Parse(text, doc)) {
        ResetRecord(rec);
        return false;
    }
    return ReadRecord(rec, doc);
}

}  // namespace engine
