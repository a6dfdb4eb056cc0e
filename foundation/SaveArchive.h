#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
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
concept Record = requires { T::kClassName; };

template <class T>
T MakeBlank() {
    if constexpr (std::is_constructible_v<T, BlankRecord>) {
        return T(BlankRecord{});
    } else {
        return T{};
    }
}

template <class T>
Json ToJson(const T& value);
template <class T>
void FromJson(const Json& in, T& out);

template <class T>
Json ToJson(const T& value) {
    if constexpr (Record<T>) {
        Json object = Json::object();
        object["$class"] = T::kClassName;
        auto field = [&](const char* name, const auto& member) { object[name] = ToJson(member); };
        T::fields(value, field);
        return object;
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::int32_t> ||
                         std::is_same_v<T, float> || std::is_same_v<T, std::string>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return Json(static_cast<std::int32_t>(value));
    } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
        Json object = Json::object();
        for (const auto& [key, item] : value) object[key] = ToJson(item);
        return object;
    } else {
        Json array = Json::array();
        for (const auto& item : value) array.push_back(ToJson(item));
        return array;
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
        if (in.is_number_unsigned() && in.template get<std::uint64_t>() > INT32_MAX) throw FormatError("out of range");
        if (wide < INT32_MIN || wide > INT32_MAX) throw FormatError("integer out of range");
        out = static_cast<T>(wide);
    } else if constexpr (std::is_same_v<T, float>) {
        if (!in.is_number()) throw FormatError("expected a number");
        out = static_cast<float>(in.template get<double>());
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) throw FormatError("expected a text");
        out = in.template get<std::string>();
    } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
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
    return Json::to_cbor(ToJson(value));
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
