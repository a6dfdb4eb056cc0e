#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/SavedRecord.h"

// The save files' encoding: CBOR maps that keep each record's class name (under "$class") and each
// field's name. Reading matches by name: unknown fields are ignored, missing fields keep their start
// values, and anything else out of place rejects the whole file.
namespace save_archive {

using Json = nlohmann::json;

struct FormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T>
concept Record = requires {
    T::kClassName;
};

template <class T>
T MakeBlank() {
    if constexpr (std::is_constructible_v<T, BlankRecord>) {
        return T(BlankRecord{});
    } else {
        return T{};
    }
}

template <class T>
void FromJson(const Json& in, T& out);

// Writes CBOR straight from the records, byte for byte what the JSON library writes for the same
// tree (maps in key order, floats in single precision), without building the tree.
class CborWriter {
public:
    void Head(std::uint8_t major, std::uint64_t count);
    void Text(std::string_view text) {
        Head(3, text.size());
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    void Integer(std::int64_t value) {
        if (value >= 0) {
            Head(0, static_cast<std::uint64_t>(value));
        } else {
            Head(1, static_cast<std::uint64_t>(-1 - value));
        }
    }
    void Flag(bool value) { bytes_.push_back(value ? 0xF5 : 0xF4); }
    void Number(float value);
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

template <class T>
void Write(CborWriter& out, const T& value);

// A record's fields in the order they are written (by name, "$class" among them), found once per
// record type from where each field lies in the record.
template <class T>
class RecordPlan {
public:
    struct Field {
        std::string_view name;
        std::ptrdiff_t offset;
        void (*write)(CborWriter&, const void*);  // none for the class name
    };
    static const std::vector<Field>& Of(const T& sample) {
        static const std::vector<Field> plan = Make(sample);
        return plan;
    }

private:
    static std::vector<Field> Make(const T& sample) {
        std::vector<Field> fields{{"$class", 0, nullptr}};
        const auto* base = reinterpret_cast<const char*>(&sample);
        auto collect = [&](const char* name, const auto& member) {
            using Member = std::remove_cvref_t<decltype(member)>;
            fields.push_back(
                {name, reinterpret_cast<const char*>(&member) - base,
                 [](CborWriter& out, const void* at) { Write(out, *static_cast<const Member*>(at)); }});
        };
        T::fields(sample, collect);
        // A name given twice keeps its last field, as a map would.
        std::stable_sort(fields.begin(), fields.end(),
                         [](const Field& a, const Field& b) { return a.name < b.name; });
        std::vector<Field> unique;
        for (const auto& field : fields) {
            if (!unique.empty() && unique.back().name == field.name) unique.pop_back();
            unique.push_back(field);
        }
        return unique;
    }
};

template <class T>
void Write(CborWriter& out, const T& value) {
    if constexpr (Record<T>) {
        const auto& plan = RecordPlan<T>::Of(value);
        out.Head(5, plan.size());
        const auto* base = reinterpret_cast<const char*>(&value);
        for (const auto& field : plan) {
            out.Text(field.name);
            if (field.write) {
                field.write(out, base + field.offset);
            } else {
                out.Text(T::kClassName);
            }
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        out.Flag(value);
    } else if constexpr (std::is_same_v<T, std::int32_t>) {
        out.Integer(value);
    } else if constexpr (std::is_enum_v<T>) {
        out.Integer(static_cast<std::int32_t>(value));
    } else if constexpr (std::is_same_v<T, float>) {
        out.Number(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        out.Text(value);
    } else if constexpr (requires {
                             typename T::key_type;
                             typename T::mapped_type;
                         }) {
        // Written in the map's own order, which is the key order a JSON map keeps.
        static_assert(std::is_same_v<typename T::key_type, std::string> &&
                      std::is_same_v<typename T::key_compare, std::less<std::string>>);
        out.Head(5, value.size());
        for (const auto& [key, item] : value) {
            out.Text(key);
            Write(out, item);
        }
    } else {
        out.Head(4, value.size());
        for (const auto& item : value) Write(out, item);
    }
}

template <class T>
void FromJson(const Json& in, T& out) {
    if constexpr (Record<T>) {
        if (!in.is_object()) throw FormatError(std::string("not a record: ") + T::kClassName);
        auto cls = in.find("$class");
        if (cls == in.end() || !cls->is_string() || cls->template get<std::string>() != T::kClassName)
            throw FormatError(std::string("expected a ") + T::kClassName);
        auto field = [&](const char* name, auto& member) {
            auto found = in.find(name);
            if (found != in.end()) FromJson(*found, member);
        };
        T::fields(out, field);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) throw FormatError("expected a flag");
        out = in.template get<bool>();
    } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_enum_v<T>) {
        if (!in.is_number_integer()) throw FormatError("expected an integer");
        auto wide = in.template get<std::int64_t>();
        if (in.is_number_unsigned() && in.template get<std::uint64_t>() > INT32_MAX)
            throw FormatError("out of range");
        if (wide < INT32_MIN || wide > INT32_MAX) throw FormatError("integer out of range");
        out = static_cast<T>(wide);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!in.is_number()) throw FormatError("expected a number");
        out = static_cast<float>(in.template get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) throw FormatError("expected a text");
        out = in.template get<std::string>();
    } else if constexpr (requires {
                             typename T::key_type;
                             typename T::mapped_type;
                         }) {
        if (!in.is_object()) throw FormatError("expected a map");
        T result;
        for (const auto& [key, item] : in.items()) {
            auto value = MakeBlank<typename T::mapped_type>();
            FromJson(item, value);
            result.emplace(key, std::move(value));
        }
        out = std::move(result);
    } else {
        if (!in.is_array()) throw FormatError("expected a list");
        T result;
        for (const auto& item : in) {
            auto value = MakeBlank<typename T::value_type>();
            FromJson(item, value);
            result.push_back(std::move(value));
        }
        out = std::move(result);
    }
}

template <class T>
std::vector<std::uint8_t> Encode(const T& value) {
    CborWriter out;
    Write(out, value);
    return out.Take();
}

// Our records nest a few levels; a file nested deeper is damaged (or crafted), and reading it
// whole would recurse once per level.
inline constexpr std::size_t kMaxNesting = 64;

// Walks the file's structure without building it; false when it nests deeper than `limit`.
// Malformed bytes pass here and fail in the real read.
bool NestsWithin(std::span<const std::uint8_t> bytes, std::size_t limit);

// None when the bytes are not a well-formed file of this content; `error` says why.
template <class T>
std::optional<T> Decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr) {
    try {
        if (!NestsWithin(bytes, kMaxNesting))
            throw FormatError("nested deeper than " + std::to_string(kMaxNesting) + " levels");
        auto json = Json::from_cbor(bytes.begin(), bytes.end());
        auto value = MakeBlank<T>();
        FromJson(json, value);
        return value;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

}  // namespace save_archive
