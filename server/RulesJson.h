/*
 * Looks up single keys in parsed JSON and turns a missing one into a fallback, an empty text or an
 * empty container. number, count, list and text also check the value and throw std::runtime_error
 * naming its dotted place; section hands back whatever stands there.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

// Readers of the rules file's fields: each names the field's place in its message.
namespace server::rulesjson {

using nlohmann::json;

inline int number(const json& object, const char* key, int fallback, const std::string& where) {
    // Only an absent key takes the fallback: null or 3.0 is present but no integer, so it is
    // refused.
    if (!object.contains(key)) return fallback;
    const json& value = object.at(key);
    if (!value.is_number_integer()) throw std::runtime_error(where + "." + key + " must be a whole number");
    return value.get<int>();
}

inline int count(const json& object, const char* key, int fallback, const std::string& where) {
    // The check below covers the fallback too.
    const int value = number(object, key, fallback, where);
    if (value < 0) throw std::runtime_error(where + "." + key + " must not be negative");
    return value;
}

inline const json& section(const json& root, const char* key) {
    // Static, because the reference handed out must outlive the call.
    static const json empty = json::object();
    if (!root.contains(key)) return empty;
    return root.at(key);
}

inline const json& list(const json& object, const char* key, const std::string& where) {
    static const json empty = json::array();
    if (!object.contains(key)) return empty;
    const json& value = object.at(key);
    if (!value.is_array()) throw std::runtime_error(where + "." + key + " must be a list");
    return value;
}

inline std::string text(const json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) return {};
    const json& value = object.at(key);
    if (!value.is_string()) throw std::runtime_error(where + "." + key + " must be a text");
    return value.get<std::string>();
}

}  // namespace server::rulesjson
