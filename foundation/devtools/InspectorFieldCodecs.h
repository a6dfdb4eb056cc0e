/*
 * Codecs that turn optional values, maps, raw JSON and dates into JSON and back. The optional and
 * map codecs pass their inner values, with the same Reflector, to the codec of the element type,
 * so they can be nested. The reads that convert build a local value and assign the field last, so
 * a throw halfway leaves the field as it was.
 */
#pragma once

#include <map>
#include <optional>
#include <stdexcept>

#include "engine/Reflect.h"
#include "foundation/DateTime.h"
#include "foundation/StringExtension.h"

// Field kinds the inspector samples carry beyond the engine's own codecs.
namespace engine {

// An optional value: null for none.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void read(const Json& j, std::optional<T>& v, Reflector& r) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        T value{};
        FieldCodec<T>::read(j, value, r);
        v = value;
    }
    static Json write(const std::optional<T>& v, Reflector& r) {
        return v ? FieldCodec<T>::write(*v, r) : Json(nullptr);
    }
};

// A dictionary as a list of [key, value] pairs, in key order.
template <class K, class V>
struct FieldCodec<std::map<K, V>> {
    static void read(const Json& j, std::map<K, V>& v, Reflector& r) {
        if (!j.is_array()) throw std::invalid_argument("expected a list of [key, value] pairs");
        std::map<K, V> out;
        for (const Json& pair : j) {
            if (!pair.is_array() || pair.size() != 2) throw std::invalid_argument("expected [key, value]");
            K key{};
            V value{};
            FieldCodec<K>::read(pair[0], key, r);
            FieldCodec<V>::read(pair[1], value, r);
            // A repeated key keeps its last pair: [[1, 5], [1, 7]] reads as the single entry 1 to
            // 7.
            out.insert_or_assign(std::move(key), std::move(value));
        }
        v = std::move(out);
    }
    static Json write(const std::map<K, V>& v, Reflector& r) {
        Json out = Json::array();
        for (const auto& [key, value] : v)
            out.push_back(Json::array({FieldCodec<K>::write(key, r), FieldCodec<V>::write(value, r)}));
        return out;
    }
};

// An untyped value as it stands.
template <>
struct FieldCodec<Json> {
    static void read(const Json& j, Json& v, Reflector&) { v = j; }
    static Json write(const Json& v, Reflector&) { return v; }
};

// A date as "yyyy-MM-dd HH:mm:ss".
template <>
struct FieldCodec<DateTime> {
    static void read(const Json& j, DateTime& v, Reflector&) {
        const std::string text = j.get<std::string>();
        const DateTime read = StringExtension::ToDateTime(text);
        // MinValue here also stands for text that could not be read. Comparing the text with
        // MinValue's own written form lets that one real date through and rejects the rest.
        if (read == DateTime::MinValue && text != DateTime::MinValue.ToString())
            throw std::invalid_argument("expected yyyy-MM-dd HH:mm:ss");
        v = read;
    }
    static Json write(const DateTime& v, Reflector&) { return v.ToString(); }
};

}  // namespace engine
